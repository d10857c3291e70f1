// AppFrame's name for the console's one-instance record (win32/singleton.h), which the pages'
// logic classes, AppFrame's managers and the facades derive from.
#pragma once

#include "win32/singleton.h"

namespace AppFrame {
using ::CSingleton;
}  // namespace AppFrame

namespace AutoUIFactory {

// Logic classes derive from Singleton<themselves>: the instance is the object created last,
// and it is cleared when that object is destroyed, so no page reaches a destroyed logic.
template <class T>
using Singleton = CSingleton<T>;

}  // namespace AutoUIFactory
