#include "game/shell/plain_dialog.h"

#include "engine/template_library.h"
#include "engine/world.h"

using namespace eng;

namespace {
template <class T>
T* copyOf(const char* path) {
    const Template* t = TemplateLibrary::load(path);
    World* w = World::currentOrNull();
    if (!t || !w) return nullptr;
    GameObject& copy = w->instantiate(*t, nullptr);
    return copy.getComponent<T>();
}

void setBoth(Handle<Text>& a, Handle<Text>& b, const std::string& message) {
    if (Text* t = a.get()) t->text = message;
    if (Text* t = b.get()) t->text = message;
}
}  // namespace

PlainDialog* PlainDialog::ShowMessage(const std::string& message, std::function<void()> onDialogClose) {
    PlainDialog* d = copyOf<PlainDialog>(kTemplate);
    if (!d) return nullptr;
    setBoth(d->resizerLabel, d->displayLabel, message);
    d->clickAction = std::move(onDialogClose);
    return d;
}

void PlainDialog::Okay() {
    GameObject& o = gameObject();
    if (o.destroyPending()) return;  // a second press in the same frame
    o.setActive(false);
    if (clickAction) {
        // Moved out first: the callback may open another dialog or close this one again.
        auto action = std::move(clickAction);
        clickAction = nullptr;
        action();
    }
    world().destroy(&o);
}

PlainLoading* PlainLoading::Create() { return copyOf<PlainLoading>(kTemplate); }

void PlainLoading::Show(const std::string& message) { setBoth(resizerLabel, displayLabel, message); }

void PlainLoading::Hide() {
    GameObject& o = gameObject();
    o.setActive(false);
    world().destroy(&o);
}
