// The one-instance record of the console's process-wide objects: AppFrame's managers, the
// pages' logic classes, the UI event bus, the two facades, the UI data and the server client's
// login record. It is the only way the tree writes a singleton. It lives here, in the lowest
// layer, because both sides of the tree use it: AppFrame and the pages (as AppFrame::CSingleton,
// uiframe/Singleton.h) and the server client, which may not include AppFrame.
//
// The constructor of a derived object makes it the instance; the destructor clears the
// record only while it still names that object, so a newer object of the same class keeps
// its place when an older one goes. GetInstance never creates: the record is null until an
// object exists. The program makes its instances with CreateInstance, never with a bare new:
// at start-up (AppFrame's managers, the bus), or on first use through a GetInstance of the
// class's own (the facades, the UI data, the login record). Logic objects are made by the
// logic factory.
#pragma once

template <class T>
class CSingleton {
public:
    // The derived object is whole by the time anyone asks, so the downcast is made here and
    // not while the object is being built or taken down.
    static T* GetInstance() {
        return s_pInstance != nullptr ? static_cast<T*>(s_pInstance) : nullptr;
    }

    // The instance, made now as an object of TImpl (T itself unless given) when there is none.
    // What it makes lives until someone deletes the instance (ExitAppFrame does for AppFrame's
    // managers) or else until the process ends.
    template <class TImpl = T>
    static T* CreateInstance() {
        if (s_pInstance == nullptr) new TImpl;  // registers itself
        return GetInstance();
    }

protected:
    CSingleton() { s_pInstance = this; }
    virtual ~CSingleton() {
        if (s_pInstance == this) s_pInstance = nullptr;
    }
    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

private:
    // Written on the thread that makes or takes down an object: the UI thread, except for a
    // class that makes its instance once under a function-local static (CUserData50).
    static inline CSingleton* s_pInstance = nullptr;
};
