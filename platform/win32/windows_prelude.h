// <windows.h> as every Windows build of the project reads it: the lean headers, no min/max macros, the
// UTF-16 functions. Backend code includes windows_headers.h, which reads the interface first; a program
// that never sees the interface (a test driving zumbelo.exe from outside) includes this alone.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#include <windows.h>
