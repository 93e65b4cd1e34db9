// A window's children by id, and the class library's helpers that read and
// set them: texts, numbers with the system's conversions, check states.
#include "ui/control.h"
#include "ui/controls.h"
#include "ui/window_impl.h"

#include <algorithm>

namespace ui {

const std::vector<Control *> &Window::children() const {
    return impl_->children;
}

void Window::addChild(Control *child) {
    impl_->children.push_back(child);
}

void Window::removeChild(Control *child) {
    std::erase(impl_->children, child);
}

// Returns the first child in creation order with this id and a live window; destroyed children are
// skipped.
Control *Window::GetDlgItem(int id) const {
    for (Control *c : impl_->children)
        if (c->GetDlgCtrlID() == id && c->IsWindow())
            return c;
    return nullptr;
}

void Window::SetDlgItemText(int id, const std::string &text) {
    if (Control *c = GetDlgItem(id))
        c->SetWindowText(text);
}

// A maxCount of 0 or less gives an empty string; with maxCount 4, "Hello" becomes "Hel".
std::string Window::GetDlgItemText(int id, int maxCount) const {
    Control *c = GetDlgItem(id);
    if (!c || maxCount <= 0)
        return {};
    std::string text = c->GetWindowText();
    if (text.size() > std::size_t(maxCount - 1))
        text.resize(std::size_t(maxCount - 1));
    return text;
}

void Window::SetDlgItemInt(int id, long value, bool isSigned) {
    // The value is cut to 32 bits first, so -1 shown unsigned reads 4294967295.
    SetDlgItemText(id, isSigned ? std::to_string(int32_t(value)) : std::to_string(uint32_t(value)));
}

// Traces: "  42x" gives 42 and sets translated to true; "-2147483648" is accepted; "2147483648"
// when signed passes the limit, returns 0 and leaves translated false.
long Window::GetDlgItemInt(int id, bool *translated, bool isSigned) const {
    if (translated)
        *translated = false;
    if (!GetDlgItem(id))
        return 0;
    std::string text = GetDlgItemText(id);
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (isSigned && i < text.size() && text[i] == '-')
        negative = true, ++i;
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return 0;
    unsigned long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + unsigned(text[i] - '0');
        if (v > (isSigned ? (negative ? 0x80000000ull : 0x7FFFFFFFull) : 0xFFFFFFFFull))
            return 0;
    }
    if (translated)
        *translated = true;
    if (!isSigned)
        return long(uint32_t(v));
    return negative ? -long(v) : long(v);
}

void Window::CheckDlgButton(int id, int state) {
    if (Control *c = GetDlgItem(id))
        c->SendMessage(BM_SETCHECK, WParam(state), 0);
}

int Window::IsDlgButtonChecked(int id) const {
    Control *c = GetDlgItem(id);
    return c ? int(c->SendMessage(BM_GETCHECK, 0, 0)) : 0;
}

// Works through BM_SETCHECK on every live child in the range, whatever kind of control it is.
void Window::CheckRadioButton(int first, int last, int checkId) {
    for (Control *c : impl_->children) {
        int id = c->GetDlgCtrlID();
        if (id >= first && id <= last && c->IsWindow())
            CheckDlgButton(id, id == checkId ? 1 : 0);
    }
}

// Returns the first checked child in creation order.
int Window::GetCheckedRadioButton(int first, int last) const {
    for (Control *c : impl_->children) {
        int id = c->GetDlgCtrlID();
        if (id >= first && id <= last && c->IsWindow() && IsDlgButtonChecked(id))
            return id;
    }
    return 0;
}

} // namespace ui
