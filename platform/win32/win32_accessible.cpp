// What the backend tells screen readers through Microsoft Active Accessibility: the names of the child
// windows, and the labels the form paints, which have no window a screen reader could find by itself.
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/win32_form.h"

// Defines oleacc.h's GUIDs in this file: mingw-w64's import library has entries of those names that
// resolve to code, not to the GUIDs.
#include <initguid.h>
#include <oleacc.h>
#include <wrl/client.h>

namespace platform::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// OBJID_CLIENT is a negative LONG, while the annotation service takes object ids as DWORD; the
// cast keeps the bits.
const auto kClientObject = static_cast<DWORD>(OBJID_CLIENT);

// The object id is in the low 32 bits of lParam. A 64-bit lParam may hold 0x00000000FFFFFFFC or
// the sign-extended value; cut to a LONG, both are -4, which is OBJID_CLIENT.
bool IsClientObjectRequest(LPARAM lParam) { return static_cast<LONG>(lParam) == OBJID_CLIENT; }

// oleacc is not one of the KnownDLLs: imported by name, the loader would take a file of that name from the
// executable's folder before main. Loaded from System32 instead (LoadAccessibility); without it the windows
// answer screen readers as plain windows.
struct Oleacc {
    decltype(&CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
    decltype(&LresultFromObject) lresultFromObject = nullptr;

    template <typename Function>
    static Function Find(HMODULE module, const char* name) {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }

    static const Oleacc& Get() {
        static const Oleacc functions = [] {
            Oleacc found;
            const HMODULE module = LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
            if (module == nullptr) return found;
            found.createStdAccessibleObject =
                Find<decltype(&CreateStdAccessibleObject)>(module, "CreateStdAccessibleObject");
            found.lresultFromObject = Find<decltype(&LresultFromObject)>(module, "LresultFromObject");
            if (found.createStdAccessibleObject == nullptr || found.lresultFromObject == nullptr) return Oleacc{};
            return found;
        }();
        return functions;
    }

    bool Loaded() const { return lresultFromObject != nullptr; }
};

// Null without oleacc, so that no object is answered: Answer needs it too.
ComPtr<IAccessible> StandardClientObject(HWND window) {
    const Oleacc& oleacc = Oleacc::Get();
    ComPtr<IAccessible> standard;
    if (!oleacc.Loaded() || FAILED(oleacc.createStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                                                    reinterpret_cast<void**>(standard.GetAddressOf())))) {
        return nullptr;
    }
    return standard;
}

// Creates the service at each call, which needs COM initialised on the calling thread. SetName
// takes null as a refusal.
ComPtr<IAccPropServices> PropertyServices() {
    ComPtr<IAccPropServices> services;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(services.GetAddressOf())))) {
        return nullptr;
    }
    return services;
}

// Allocates a BSTR that the receiver must free. An empty text still gives a non-null BSTR of
// length 0, so null means only that memory ran out, and the get_accName methods below test for
// just that.
BSTR ToBSTR(const std::u16string& text) {
    return SysAllocStringLen(Wide(text), static_cast<UINT>(text.size()));
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// Answers everything with the window's standard object; the classes below put in what it does not know.
// Made with one reference, which its maker takes over (ComPtr::Attach).
class ProxyAccessible : public IAccessible, public IOleWindow {
public:
    // The standard object must not be null: the forwarding methods call through it unchecked.
    ProxyAccessible(HWND window, ComPtr<IAccessible> standard) : window_(window), standard_(std::move(standard)) {}
    virtual ~ProxyAccessible() = default;
    ProxyAccessible(const ProxyAccessible&) = delete;
    ProxyAccessible& operator=(const ProxyAccessible&) = delete;

    // The object has two IUnknown bases. A request for IUnknown is answered through the
    // IAccessible one each time, because COM compares these pointers to tell whether two
    // interfaces belong to one object.
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
        } else if (riid == __uuidof(IOleWindow)) {
            *object = static_cast<IOleWindow*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    STDMETHODIMP_(ULONG) Release() override {
        const auto left = static_cast<ULONG>(InterlockedDecrement(&references_));
        if (left == 0) delete this;
        return left;
    }

    // IOleWindow: how WindowFromAccessibleObject finds the window.
    STDMETHODIMP GetWindow(HWND* window) override {
        if (window == nullptr) return E_POINTER;
        *window = window_;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // No type information: clients call the interface itself.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // From here on each question goes to the standard object unchanged, child id and out pointers
    // included. A derived class overrides those it can answer itself and calls these versions for
    // the rest.
    STDMETHODIMP get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    STDMETHODIMP get_accChildCount(long* count) override { return standard_->get_accChildCount(count); }
    STDMETHODIMP get_accChild(VARIANT child, IDispatch** object) override {
        return standard_->get_accChild(child, object);
    }
    STDMETHODIMP get_accName(VARIANT child, BSTR* name) override { return standard_->get_accName(child, name); }
    STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override { return standard_->get_accValue(child, value); }
    STDMETHODIMP get_accDescription(VARIANT child, BSTR* text) override {
        return standard_->get_accDescription(child, text);
    }
    STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override { return standard_->get_accRole(child, role); }
    STDMETHODIMP get_accState(VARIANT child, VARIANT* state) override {
        return standard_->get_accState(child, state);
    }
    STDMETHODIMP get_accHelp(VARIANT child, BSTR* text) override { return standard_->get_accHelp(child, text); }
    STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
        return standard_->get_accKeyboardShortcut(child, text);
    }
    STDMETHODIMP get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
    STDMETHODIMP get_accSelection(VARIANT* children) override { return standard_->get_accSelection(children); }
    STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    STDMETHODIMP accSelect(long flags, VARIANT child) override { return standard_->accSelect(flags, child); }
    STDMETHODIMP accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    STDMETHODIMP accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    STDMETHODIMP accHitTest(long x, long y, VARIANT* child) override { return standard_->accHitTest(x, y, child); }
    STDMETHODIMP accDoDefaultAction(VARIANT child) override { return standard_->accDoDefaultAction(child); }
    STDMETHODIMP put_accName(VARIANT child, BSTR name) override { return standard_->put_accName(child, name); }
    STDMETHODIMP put_accValue(VARIANT child, BSTR value) override { return standard_->put_accValue(child, value); }

protected:
    HWND window_;
    ComPtr<IAccessible> standard_;

private:
    LONG references_ = 1;
};

// A child window with the name it was given, and its role: Wine's standard objects know no control
// classes and call every window a client area.
class NamedWindowAccessible final : public ProxyAccessible {
public:
    // The name is copied, so the object can outlive the annotation it was made from; a later
    // SetName does not reach objects already handed out.
    NamedWindowAccessible(HWND window, ComPtr<IAccessible> standard, std::u16string name, LONG role)
        : ProxyAccessible(window, std::move(standard)), name_(std::move(name)), role_(role) {}

    STDMETHODIMP get_accName(VARIANT child, BSTR* name) override {
        // Only the window itself gets the given name; elements inside it, such as a list's items,
        // stay with the standard object.
        if (!IsSelf(child)) return ProxyAccessible::get_accName(child, name);
        if (name == nullptr) return E_POINTER;
        *name = ToBSTR(name_);
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override {
        if (!IsSelf(child)) return ProxyAccessible::get_accRole(child, role);
        if (role == nullptr) return E_POINTER;
        role->vt = VT_I4;
        role->lVal = role_;
        return S_OK;
    }

private:
    std::u16string name_;
    LONG role_;
};

// The form's client area: after the child windows the standard object counts, the labels the form
// paints, as push buttons where a click does something and as text otherwise. The form is looked up
// at each call, so that an object a screen reader keeps answers nothing once the form is gone.
class FormAccessible final : public ProxyAccessible {
public:
    using ProxyAccessible::ProxyAccessible;

    STDMETHODIMP get_accChildCount(long* count) override {
        if (count == nullptr) return E_POINTER;
        *count = WindowCount() + static_cast<long>(Labels().size());
        return S_OK;
    }
    STDMETHODIMP get_accChild(VARIANT child, IDispatch** object) override {
        if (Label(child) == nullptr) return ProxyAccessible::get_accChild(child, object);
        if (object == nullptr) return E_POINTER;
        *object = nullptr;  // a simple element: the form answers for it
        return S_FALSE;
    }
    STDMETHODIMP get_accName(VARIANT child, BSTR* name) override {
        const GraphicPeer* label = Label(child);
        if (label == nullptr) return ProxyAccessible::get_accName(child, name);
        if (name == nullptr) return E_POINTER;
        *name = ToBSTR(label->AccessibleName());
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override {
        const GraphicPeer* label = Label(child);
        if (label == nullptr) return ProxyAccessible::get_accRole(child, role);
        if (role == nullptr) return E_POINTER;
        role->vt = VT_I4;
        role->lVal = label->Role();
        return S_OK;
    }
    STDMETHODIMP get_accState(VARIANT child, VARIANT* state) override {
        const GraphicPeer* label = Label(child);
        if (label == nullptr) return ProxyAccessible::get_accState(child, state);
        if (state == nullptr) return E_POINTER;
        state->vt = VT_I4;
        state->lVal = label->Pressable() ? 0 : STATE_SYSTEM_READONLY;
        if (!label->Shown() || IsWindowVisible(window_) == FALSE) state->lVal |= STATE_SYSTEM_INVISIBLE;
        return S_OK;
    }
    STDMETHODIMP accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        const GraphicPeer* label = Label(child);
        if (label == nullptr) return ProxyAccessible::accLocation(left, top, width, height, child);
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
        POINT corner{label->Bounds().Left, label->Bounds().Top};
        ClientToScreen(window_, &corner);
        *left = corner.x;
        *top = corner.y;
        *width = label->Bounds().Width;
        *height = label->Bounds().Height;
        return S_OK;
    }
    STDMETHODIMP accHitTest(long x, long y, VARIANT* child) override {
        if (child == nullptr) return E_POINTER;
        POINT point{x, y};
        ScreenToClient(window_, &point);
        // Child windows lie above every label.
        if (ChildWindowFromPointEx(window_, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT) == window_) {
            const std::vector<GraphicPeer*> labels = Labels();
            for (std::size_t index = labels.size(); index-- > 0;) {
                const RECT bounds = ToRECT(labels[index]->Bounds());
                if (!labels[index]->Shown() || PtInRect(&bounds, point) == FALSE) continue;
                child->vt = VT_I4;
                child->lVal = WindowCount() + static_cast<long>(index) + 1;
                return S_OK;
            }
        }
        return ProxyAccessible::accHitTest(x, y, child);
    }
    STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) override {
        const GraphicPeer* label = Label(child);
        if (label == nullptr) return ProxyAccessible::get_accDefaultAction(child, action);
        if (action == nullptr) return E_POINTER;
        *action = label->Pressable() ? SysAllocString(L"Нажать") : nullptr;
        return *action != nullptr ? S_OK : S_FALSE;
    }
    STDMETHODIMP accDoDefaultAction(VARIANT child) override {
        const GraphicPeer* label = Label(child);
        if (label == nullptr) return ProxyAccessible::accDoDefaultAction(child);
        if (!label->Pressable()) return DISP_E_MEMBERNOTFOUND;
        // The click runs from the message loop: its handler may show a message box or close the form.
        if (Win32FormPeer* form = FormWindowFromHandle(window_)) form->PostPress(*label);
        return S_OK;
    }
    STDMETHODIMP get_accValue(VARIANT child, BSTR* text) override {
        return Label(child) == nullptr ? ProxyAccessible::get_accValue(child, text) : Nothing(text);
    }
    STDMETHODIMP get_accDescription(VARIANT child, BSTR* text) override {
        return Label(child) == nullptr ? ProxyAccessible::get_accDescription(child, text) : Nothing(text);
    }
    STDMETHODIMP get_accHelp(VARIANT child, BSTR* text) override {
        return Label(child) == nullptr ? ProxyAccessible::get_accHelp(child, text) : Nothing(text);
    }
    STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
        return Label(child) == nullptr ? ProxyAccessible::get_accKeyboardShortcut(child, text) : Nothing(text);
    }
    STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        if (Label(child) == nullptr) return ProxyAccessible::get_accHelpTopic(file, child, topic);
        return DISP_E_MEMBERNOTFOUND;
    }
    STDMETHODIMP accSelect(long flags, VARIANT child) override {
        return Label(child) == nullptr ? ProxyAccessible::accSelect(flags, child) : DISP_E_MEMBERNOTFOUND;
    }
    STDMETHODIMP accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return Label(start) == nullptr ? ProxyAccessible::accNavigate(direction, start, end) : DISP_E_MEMBERNOTFOUND;
    }

private:
    static HRESULT Nothing(BSTR* text) {
        if (text == nullptr) return E_POINTER;
        *text = nullptr;
        return S_FALSE;
    }

    // Asked anew at each call, as child windows may come and go. A failed count is taken as 0, and
    // the labels' ids then start at 1.
    long WindowCount() const {
        long count = 0;
        return SUCCEEDED(standard_->get_accChildCount(&count)) ? count : 0;
    }

    // Built anew for each question. An id is a position in this list after the child windows, so
    // it holds only while the announced graphics and the number of windows stay the same. Shown is
    // not tested here: get_accState marks hidden labels as invisible, and accHitTest passes over
    // them. The list is empty once the form cannot be found.
    std::vector<GraphicPeer*> Labels() const {
        std::vector<GraphicPeer*> labels;
        if (const Win32FormPeer* form = FormWindowFromHandle(window_)) {
            for (GraphicPeer* graphic : form->Graphics()) {
                if (graphic->Announced()) labels.push_back(graphic);
            }
        }
        return labels;
    }

    // The label a child id stands for; null for the form itself, its child windows and unknown ids.
    const GraphicPeer* Label(const VARIANT& child) const {
        if (child.vt != VT_I4) return nullptr;
        // Ids of the form and its child windows come out negative and give null: with 3 windows,
        // id 0 gives -4, id 3 gives -1, and id 4 gives 0, the first label.
        const long index = child.lVal - WindowCount() - 1;
        const std::vector<GraphicPeer*> labels = Labels();
        return index >= 0 && static_cast<std::size_t>(index) < labels.size() ? labels[static_cast<std::size_t>(index)]
                                                                              : nullptr;
    }
};

// Hands a new object to the client that sent WM_GETOBJECT, which holds its own reference; the object
// goes with the client's last one. Null (no memory for it) is no answer.
bool Answer(ComPtr<IAccessible> accessible, WPARAM wParam, LRESULT& result) {
    if (!accessible) return false;
    result = Oleacc::Get().lresultFromObject(__uuidof(IAccessible), wParam, accessible.Get());
    return true;
}

// Builds a T and takes over its first reference with Attach, without raising the count. When
// memory is short, new gives null and the ComPtr stays empty, which Answer turns into false.
template <typename T, typename... Arguments>
ComPtr<IAccessible> Make(Arguments&&... arguments) {
    ComPtr<IAccessible> made;
    made.Attach(new (std::nothrow) T(std::forward<Arguments>(arguments)...));
    return made;
}

}  // namespace

// Each way of naming is undone by its own flag, because both can be in force: an annotation may
// succeed at first and be refused at a later SetName. The subclass has to go, as it holds a raw
// pointer to this object.
AccessibleAnnotation::~AccessibleAnnotation() {
    if (subclassed_) Unsubclass(window_, &AccessibleAnnotation::WindowProc, 0);
    if (annotated_) {
        if (const ComPtr<IAccPropServices> services = PropertyServices()) {
            services->ClearHwndProps(window_, kClientObject, CHILDID_SELF, &PROPID_ACC_NAME, 1);
        }
    }
}

// There are two ways to name the window. The first is an annotation in the system's service,
// renewed at each call. Where that is refused, the window is subclassed and WindowProc answers
// WM_GETOBJECT itself; after that a new name needs only the assignment to name_, which is read at
// each request.
void AccessibleAnnotation::SetName(std::u16string_view name) {
    // Stored first, because both ways read it from here. The service also needs a terminated
    // string, which a view does not promise.
    name_ = name;
    if (!subclassed_) {
        // Once the system has refused an annotation it is not asked again: each request creates the
        // service anew, which under Wine means look-ups in its registry at start-up.
        static bool refused = false;
        // The flag is static, so a refusal for one window sends later calls for other windows
        // straight to subclassing as well.
        const ComPtr<IAccPropServices> services = refused ? nullptr : PropertyServices();
        // Wine 8 has the service, but its SetHwndPropStr is not implemented.
        const bool annotated =
            services &&
            SUCCEEDED(services->SetHwndPropStr(window_, kClientObject, CHILDID_SELF, PROPID_ACC_NAME, Wide(name_)));
        if (annotated) {
            annotated_ = true;
        } else {
            refused = true;
            // The subclass data is a raw pointer, so this object must stay at its address while
            // subclassed. If Subclass fails, subclassed_ stays false and the next SetName tries
            // again, without asking the service.
            subclassed_ = Subclass(window_, &AccessibleAnnotation::WindowProc, 0, reinterpret_cast<DWORD_PTR>(this));
        }
    }
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
}

LRESULT CALLBACK AccessibleAnnotation::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                  DWORD_PTR data) {
    if (message == WM_GETOBJECT && IsClientObjectRequest(lParam)) {
        const auto* self = reinterpret_cast<const AccessibleAnnotation*>(data);
        if (ComPtr<IAccessible> standard = StandardClientObject(hwnd)) {
            LRESULT result = 0;
            if (Answer(Make<NamedWindowAccessible>(hwnd, std::move(standard), self->name_, self->role_), wParam,
                       result)) {
                return result;
            }
        }
    }
    // Other messages, requests for other objects and a client object that could not be made all go
    // on down the chain.
    return CallNextSubclass(hwnd, message, wParam, lParam);
}

void LoadAccessibility() { Oleacc::Get(); }

// True only when result holds the value to return from the window procedure. On false, result is
// untouched and the message still needs its usual handling.
bool AnswerGetObject(HWND form, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (!IsClientObjectRequest(lParam)) return false;
    ComPtr<IAccessible> standard = StandardClientObject(form);
    return standard && Answer(Make<FormAccessible>(form, std::move(standard)), wParam, result);
}

}  // namespace platform::win32
