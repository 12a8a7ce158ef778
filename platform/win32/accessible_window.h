// A window of the program as assistive technology (Narrator, through UI Automation's view of the
// Windows API's own accessibility, MSAA) finds it: the window's client object, answered to WM_GETOBJECT.
//
// Implemented:
// - what the system's own object for the window says (place, state, parent, navigation), with the
//   program's role, name and description over it
// - a push button: its one action, "Press", its default, posted to the window so that it runs from the
//   message loop, never inside the caller's request
// - a notification: its name is what it was told last, said as it is told (the name's change and an
//   alert); hidden, it says nothing until it is told anew
#pragma once

#include "platform/win32/windows_headers.h"
// The interface first, then <windows.h>: windows_headers.h must come before any other include.

#include <oleacc.h>

#include <string>

#include "platform/toolkit.h"

namespace zumbelo::platform::win32 {

// Posted to the window when its default action is asked for.
inline constexpr UINT kDefaultActionMessage = WM_APP + 2;

class AccessibleWindow final : public IAccessible {
 public:
  // A new object with one reference, the caller's.
  static AccessibleWindow* Create(HWND hwnd, AccessibleRole role, std::wstring name,
                                  std::wstring description);

  // The window is going: the object answers nothing more (others may still hold it).
  void cutOff();
  void setName(std::wstring name) { name_ = std::move(name); }
  AccessibleRole role() const { return role_; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDispatch: not offered; clients use the IAccessible calls.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override;
  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** dispatch) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

 private:
  AccessibleWindow(HWND hwnd, AccessibleRole role, std::wstring name, std::wstring description);
  ~AccessibleWindow();
  // The system's object, while the window is there.
  IAccessible* standard() const { return hwnd_ != nullptr ? standard_ : nullptr; }

  ULONG references_ = 1;
  HWND hwnd_;
  IAccessible* standard_ = nullptr;
  AccessibleRole role_;
  std::wstring name_;
  std::wstring description_;
};

}  // namespace zumbelo::platform::win32
