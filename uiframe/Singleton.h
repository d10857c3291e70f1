// The one-instance record of AppFrame's managers and of the pages' logic classes.
//
// The constructor of a derived object makes it the instance; the destructor clears the
// record only while it still names that object, so a newer object of the same class keeps
// its place when an older one goes. Nothing is created lazily: the record is null until an
// object exists.
#pragma once

namespace AppFrame {

template <class T>
class CSingleton {
 public:
  static T* GetInstance() { return s_pInstance; }

 protected:
  CSingleton() { s_pInstance = static_cast<T*>(this); }
  virtual ~CSingleton() {
    if (s_pInstance == static_cast<T*>(this)) s_pInstance = nullptr;
  }
  CSingleton(const CSingleton&) = delete;
  CSingleton& operator=(const CSingleton&) = delete;

 private:
  // UI thread only.
  static inline T* s_pInstance = nullptr;
};

}  // namespace AppFrame

namespace AutoUIFactory {

// Logic classes derive from Singleton<themselves>: the instance is the object created last,
// and it is cleared when that object is destroyed, so no page reaches a destroyed logic.
template <class T>
using Singleton = AppFrame::CSingleton<T>;

}  // namespace AutoUIFactory
