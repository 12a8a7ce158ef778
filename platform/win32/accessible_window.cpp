/*
 * Answers accessibility clients' queries about one window in three ways: from the role and texts
 * held here, by forwarding to the system's standard object, or with a fixed answer such as no
 * children and no value. The window handle is the shared switch. Once cutOff clears it, the held
 * and forwarded answers fail with CO_E_OBJNOTCONNECTED, while the fixed ones stay the same.
 * Reference counting decides the object's life, so it can outlast its window.
 */
#include "platform/win32/accessible_window.h"

#include <utility>

namespace zumbelo::platform::win32 {

namespace {

constexpr wchar_t kPress[] = L"Press";

// The window reports no children, so the only child id accepted is CHILDID_SELF, and it must
// arrive as a VT_I4.
bool IsSelf(const VARIANT& child) {
  return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// Hands out a fresh BSTR that the caller must free. Empty text gives a null string and S_FALSE,
// which is a success code meaning there is nothing to tell.
HRESULT Text(const std::wstring& text, BSTR* out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  if (text.empty()) return S_FALSE;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

AccessibleWindow* AccessibleWindow::Create(HWND hwnd, AccessibleRole role, std::wstring name,
                                           std::wstring description) {
  // The count starts at one, so the creator gives the object up with Release; the destructor is
  // private.
  return new AccessibleWindow(hwnd, role, std::move(name), std::move(description));
}

AccessibleWindow::AccessibleWindow(HWND hwnd, AccessibleRole role, std::wstring name,
                                   std::wstring description)
    : hwnd_(hwnd), role_(role), name_(std::move(name)), description_(std::move(description)) {
  // A failure here is tolerated: standard_ stays null, the forwarded calls report not connected,
  // and name, role and description still work.
  if (FAILED(CreateStdAccessibleObject(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                       reinterpret_cast<void**>(&standard_))))
    standard_ = nullptr;
}

AccessibleWindow::~AccessibleWindow() {
  // cutOff leaves standard_ held, so this is the one place that lets it go.
  if (standard_ != nullptr) standard_->Release();
}

void AccessibleWindow::cutOff() {
  hwnd_ = nullptr;
}

HRESULT AccessibleWindow::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  // IAccessible derives from IDispatch and that from IUnknown, so one pointer serves all three.
  if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
    *object = static_cast<IAccessible*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG AccessibleWindow::AddRef() {
  return ++references_;
}

ULONG AccessibleWindow::Release() {
  // The count is kept in a local because the member is gone after the delete.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT AccessibleWindow::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_INVALIDARG;
  *count = 0;
  return S_OK;
}
HRESULT AccessibleWindow::GetTypeInfo(UINT, LCID, ITypeInfo**) {
  return E_NOTIMPL;
}
HRESULT AccessibleWindow::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}
HRESULT AccessibleWindow::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

HRESULT AccessibleWindow::get_accParent(IDispatch** parent) {
  // standard() is null after cutOff and also when the system's object could not be made; both end
  // in the same error.
  if (IAccessible* s = standard()) return s->get_accParent(parent);
  return CO_E_OBJNOTCONNECTED;
}

HRESULT AccessibleWindow::get_accChildCount(long* count) {
  if (count == nullptr) return E_INVALIDARG;
  *count = 0;  // the window draws everything itself: nothing of it stands alone
  return S_OK;
}

HRESULT AccessibleWindow::get_accChild(VARIANT, IDispatch** dispatch) {
  if (dispatch == nullptr) return E_INVALIDARG;
  *dispatch = nullptr;
  return E_INVALIDARG;
}

HRESULT AccessibleWindow::get_accName(VARIANT child, BSTR* name) {
  // The lost window is tested before the arguments, so a cut-off object gives the same error
  // whatever child is asked for.
  if (hwnd_ == nullptr) return CO_E_OBJNOTCONNECTED;
  if (!IsSelf(child)) return E_INVALIDARG;
  return Text(name_, name);
}

HRESULT AccessibleWindow::get_accValue(VARIANT child, BSTR* value) {
  if (!IsSelf(child)) return E_INVALIDARG;
  return Text({}, value);
}

HRESULT AccessibleWindow::get_accDescription(VARIANT child, BSTR* description) {
  if (hwnd_ == nullptr) return CO_E_OBJNOTCONNECTED;
  if (!IsSelf(child)) return E_INVALIDARG;
  return Text(description_, description);
}

HRESULT AccessibleWindow::get_accRole(VARIANT child, VARIANT* role) {
  if (hwnd_ == nullptr) return CO_E_OBJNOTCONNECTED;
  if (!IsSelf(child) || role == nullptr) return E_INVALIDARG;
  role->vt = VT_I4;
  // Every role but PushButton is reported as an alert.
  role->lVal = role_ == AccessibleRole::PushButton ? ROLE_SYSTEM_PUSHBUTTON : ROLE_SYSTEM_ALERT;
  return S_OK;
}

HRESULT AccessibleWindow::get_accState(VARIANT child, VARIANT* state) {
  if (IAccessible* s = standard()) return s->get_accState(child, state);
  return CO_E_OBJNOTCONNECTED;
}

HRESULT AccessibleWindow::get_accHelp(VARIANT child, BSTR* help) {
  if (!IsSelf(child)) return E_INVALIDARG;
  return Text({}, help);
}

HRESULT AccessibleWindow::get_accHelpTopic(BSTR* file, VARIANT, long* topic) {
  if (file != nullptr) *file = nullptr;
  // Both outputs are optional; -1 goes with the null file name to say there is no topic.
  if (topic != nullptr) *topic = -1;
  return S_FALSE;
}

HRESULT AccessibleWindow::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  if (!IsSelf(child)) return E_INVALIDARG;
  return Text({}, shortcut);
}

HRESULT AccessibleWindow::get_accFocus(VARIANT* child) {
  if (child == nullptr) return E_INVALIDARG;
  child->vt = VT_EMPTY;  // the charm never takes the keyboard
  return S_FALSE;
}

HRESULT AccessibleWindow::get_accSelection(VARIANT* children) {
  if (children == nullptr) return E_INVALIDARG;
  children->vt = VT_EMPTY;
  return S_FALSE;
}

HRESULT AccessibleWindow::get_accDefaultAction(VARIANT child, BSTR* action) {
  if (hwnd_ == nullptr) return CO_E_OBJNOTCONNECTED;
  if (!IsSelf(child)) return E_INVALIDARG;
  // For other roles the empty text becomes a null string and S_FALSE.
  return Text(role_ == AccessibleRole::PushButton ? kPress : L"", action);
}

HRESULT AccessibleWindow::accSelect(long flags, VARIANT child) {
  if (IAccessible* s = standard()) return s->accSelect(flags, child);
  return CO_E_OBJNOTCONNECTED;
}

HRESULT AccessibleWindow::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
  if (IAccessible* s = standard()) return s->accLocation(left, top, width, height, child);
  return CO_E_OBJNOTCONNECTED;
}

HRESULT AccessibleWindow::accNavigate(long direction, VARIANT start, VARIANT* end) {
  if (IAccessible* s = standard()) return s->accNavigate(direction, start, end);
  return CO_E_OBJNOTCONNECTED;
}

HRESULT AccessibleWindow::accHitTest(long x, long y, VARIANT* child) {
  if (IAccessible* s = standard()) return s->accHitTest(x, y, child);
  return CO_E_OBJNOTCONNECTED;
}

HRESULT AccessibleWindow::accDoDefaultAction(VARIANT child) {
  if (hwnd_ == nullptr) return CO_E_OBJNOTCONNECTED;
  if (!IsSelf(child)) return E_INVALIDARG;
  // Matches get_accDefaultAction, which names an action for push buttons alone.
  if (role_ != AccessibleRole::PushButton) return DISP_E_MEMBERNOTFOUND;
  // The menu it opens runs a loop of its own: not inside the caller's request.
  return PostMessageW(hwnd_, kDefaultActionMessage, 0, 0) ? S_OK : E_FAIL;
}

// Clients cannot rename the window; its name changes through setName.
HRESULT AccessibleWindow::put_accName(VARIANT, BSTR) {
  return E_NOTIMPL;
}

HRESULT AccessibleWindow::put_accValue(VARIANT, BSTR) {
  return E_NOTIMPL;
}

}  // namespace zumbelo::platform::win32
