// SPDX-License-Identifier: MIT
#include "platform/win32/PaintBoxAccessible.h"

// The accessibility header needs the COM types of windows.h's OLE part before it.
// clang-format off
#include <ole2.h>
#include <oleacc.h>
// clang-format on

#include <new>
#include <utility>

namespace ringwave::win32 {

namespace {

// oleacc.dll and oleaut32.dll, which it loads, looked up once and kept for the process's life:
// accessible objects that clients hold may outlive any window.
struct AccessibilityCalls {
  using CreateStandardCall = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
  using LresultCall = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
  using AllocateStringCall = BSTR(WINAPI*)(const OLECHAR*);

  // If either library is missing, all three pointers stay null, Loaded returns false and
  // AnswerGetObject leaves the request to Windows.
  AccessibilityCalls() {
    HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
    HMODULE oleaut32 = LoadLibraryW(L"oleaut32.dll");
    if (oleacc == nullptr || oleaut32 == nullptr) return;
    CreateStdAccessibleObject = Lookup<CreateStandardCall>(oleacc, "CreateStdAccessibleObject");
    LresultFromObject = Lookup<LresultCall>(oleacc, "LresultFromObject");
    SysAllocString = Lookup<AllocateStringCall>(oleaut32, "SysAllocString");
  }

  // A name the library does not export gives a null pointer, which the casts preserve for Loaded
  // to find.
  template <class Call>
  static Call Lookup(HMODULE module, const char* name) {
    // Through the one function type that GCC lets stand for every other.
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  }

  // All three are required together: the code that calls through these pointers does not test them
  // again.
  bool Loaded() const {
    return CreateStdAccessibleObject != nullptr && LresultFromObject != nullptr &&
           SysAllocString != nullptr;
  }

  CreateStandardCall CreateStdAccessibleObject = nullptr;
  LresultCall LresultFromObject = nullptr;
  AllocateStringCall SysAllocString = nullptr;
};

// The static is built on the first call, which is when the libraries are loaded. A failed load is
// kept as well and not tried again.
const AccessibilityCalls& Calls() {
  static const AccessibilityCalls calls;
  return calls;
}

// The type is tested first because lVal shares a union with the other kinds of value and means
// nothing unless vt is VT_I4.
bool IsSelf(const VARIANT& child) {
  return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The paint box's client area: Windows' standard object for it, which knows the window's place,
// state and parent, with the role, name and description of the paint box in its place.
class PaintBoxAccessible final : public IAccessible, public IOleWindow {
 public:
  // Takes over the caller's reference to the standard object without adding one; the destructor
  // gives it back.
  PaintBoxAccessible(HWND window, IAccessible* standard, std::shared_ptr<const AccessibleText> text)
      : window_(window), standard_(standard), text_(std::move(text)) {}
  PaintBoxAccessible(const PaintBoxAccessible&) = delete;
  PaintBoxAccessible& operator=(const PaintBoxAccessible&) = delete;

  // IUnknown, for both interfaces.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    // The class inherits IUnknown twice, through each interface. COM compares objects by their
    // IUnknown pointer, so a query for it has to give the same one whichever interface it came
    // through; the cast to IAccessible settles which.
    if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(IDispatch)) ||
        IsEqualIID(id, __uuidof(IAccessible))) {
      *object = static_cast<IAccessible*>(this);
    } else if (IsEqualIID(id, __uuidof(IOleWindow))) {
      *object = static_cast<IOleWindow*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    // The pointer handed out carries a reference of its own, which the client releases.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    // The new count is kept in a local because references_ is gone once the object has deleted
    // itself.
    const auto left = static_cast<ULONG>(InterlockedDecrement(&references_));
    if (left == 0) delete this;
    return left;
  }

  // IDispatch: clients call the interface's methods directly; no type information is offered.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible: the paint box's own answers.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    // Any child id other than the paint box itself is the standard object's to answer.
    if (!IsSelf(child)) return Standard(&IAccessible::get_accName, child, name);
    return Text(text_->Name, name);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    if (!IsSelf(child)) return Standard(&IAccessible::get_accDescription, child, description);
    return Text(text_->Description, description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!IsSelf(child)) return Standard(&IAccessible::get_accRole, child, role);
    // This answer does not pass through Standard or Text, so it has to make their check for a lost
    // window itself.
    if (text_->WindowGone) return RPC_E_DISCONNECTED;
    if (role == nullptr) return E_INVALIDARG;
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_ANIMATION;
    return S_OK;
  }

  // IAccessible: the rest as Windows answers it for any child window.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return Standard(&IAccessible::get_accParent, parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return Standard(&IAccessible::get_accChildCount, count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return Standard(&IAccessible::get_accChild, child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return Standard(&IAccessible::get_accValue, child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return Standard(&IAccessible::get_accState, child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return Standard(&IAccessible::get_accHelp, child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return Standard(&IAccessible::get_accHelpTopic, file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return Standard(&IAccessible::get_accKeyboardShortcut, child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    return Standard(&IAccessible::get_accFocus, focus);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    return Standard(&IAccessible::get_accSelection, selection);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return Standard(&IAccessible::get_accDefaultAction, child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return Standard(&IAccessible::accSelect, flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return Standard(&IAccessible::accLocation, left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return Standard(&IAccessible::accNavigate, direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    return Standard(&IAccessible::accHitTest, x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return Standard(&IAccessible::accDoDefaultAction, child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return Standard(&IAccessible::put_accName, child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return Standard(&IAccessible::put_accValue, child, value);
  }

  // IOleWindow, through which clients find the window an object belongs to.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (window == nullptr) return E_POINTER;
    // Windows may give a destroyed window's handle to a new window, so the old handle must not be
    // handed out.
    if (text_->WindowGone) return RPC_E_DISCONNECTED;
    *window = window_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

 private:
  // Private, so that the object can end only through Release and not while a client still holds a
  // reference.
  ~PaintBoxAccessible() { standard_->Release(); }

  // Once the window has gone, nothing is asked of the standard object, whose window it was.
  template <class... Parameters, class... Arguments>
  HRESULT Standard(HRESULT (STDMETHODCALLTYPE IAccessible::*call)(Parameters...),
                   Arguments&&... arguments) const {
    if (text_->WindowGone) return RPC_E_DISCONNECTED;
    // Parameters come from the method's signature and Arguments from the call, deduced separately
    // so that small differences between them do not stop the template from matching. The call is
    // virtual, so it reaches the standard object's own method.
    return (standard_->*call)(std::forward<Arguments>(arguments)...);
  }

  // The answer is cleared before the window check, so a client that ignores the error finds null
  // rather than a stray pointer. SysAllocString makes a copy that the client must free; an empty
  // text still gives a valid string and S_OK, so null means that memory ran out.
  HRESULT Text(const std::wstring& text, BSTR* answer) const {
    if (answer == nullptr) return E_INVALIDARG;
    *answer = nullptr;
    if (text_->WindowGone) return RPC_E_DISCONNECTED;
    *answer = Calls().SysAllocString(text.c_str());
    return *answer != nullptr ? S_OK : E_OUTOFMEMORY;
  }

  // Starts at one for the creator; AnswerGetObject releases that reference when it is done.
  LONG references_ = 1;
  HWND window_;
  IAccessible* standard_;  // owns one reference
  std::shared_ptr<const AccessibleText> text_;
};

}  // namespace

// Each failure on the way falls back to DefWindowProcW, so the client still gets Windows' plain
// object. Comparing as DWORD matters in a 64-bit program: OBJID_CLIENT is 0xFFFFFFFC, and the
// parameter may hold it sign-extended as 0xFFFFFFFFFFFFFFFC or with zeros above; both match once
// cut to 32 bits. The id is tested before Loaded, so requests for other objects do not load the
// libraries.
LRESULT AnswerGetObject(HWND window, WPARAM wParam, LPARAM objectId,
                        const std::shared_ptr<const AccessibleText>& text) {
  // The object's id is a LONG in the parameter's low 32 bits.
  if (static_cast<DWORD>(objectId) != static_cast<DWORD>(OBJID_CLIENT) || !Calls().Loaded()) {
    return DefWindowProcW(window, WM_GETOBJECT, wParam, objectId);
  }
  IAccessible* standard = nullptr;
  if (FAILED(Calls().CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                               reinterpret_cast<void**>(&standard)))) {
    return DefWindowProcW(window, WM_GETOBJECT, wParam, objectId);
  }
  // The nothrow form keeps an allocation failure from throwing out through the window procedure
  // into Windows.
  auto* accessible = new (std::nothrow) PaintBoxAccessible(window, standard, text);
  if (accessible == nullptr) {
    // No PaintBoxAccessible took over this reference, so it is released here.
    standard->Release();
    return DefWindowProcW(window, WM_GETOBJECT, wParam, objectId);
  }
  // LresultFromObject takes a reference of its own for the client; ours goes here.
  const LRESULT answer = Calls().LresultFromObject(__uuidof(IAccessible), wParam,
                                                   static_cast<IAccessible*>(accessible));
  // If LresultFromObject failed and kept no reference, this release destroys the object, and with
  // it the reference to the standard one.
  accessible->Release();
  // On success this value stands for the object and has to be returned from the window procedure
  // unchanged; on failure it is an error code.
  return answer;
}

// The ids name the object that AnswerGetObject serves. A client may respond by asking for the
// description, so the new text must be stored before this call, as PaintBoxView::Describe does.
void NotifyDescriptionChanged(HWND window) {
  NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, window, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace ringwave::win32
