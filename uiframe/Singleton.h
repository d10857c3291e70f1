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
    // The derived object is whole by the time anyone asks, so the downcast is made here and
    // not while the object is being built or taken down.
    static T* GetInstance() {
        return s_pInstance != nullptr ? static_cast<T*>(s_pInstance) : nullptr;
    }

protected:
    CSingleton() { s_pInstance = this; }
    virtual ~CSingleton() {
        if (s_pInstance == this) s_pInstance = nullptr;
    }
    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

private:
    // UI thread only.
    static inline CSingleton* s_pInstance = nullptr;
};

}  // namespace AppFrame

namespace AutoUIFactory {

// Logic classes derive from Singleton<themselves>: the instance is the object created last,
// and it is cleared when that object is destroyed, so no page reaches a destroyed logic.
template <class T>
using Singleton = AppFrame::CSingleton<T>;

}  // namespace AutoUIFactory
