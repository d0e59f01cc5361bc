/*
 * Creates message boxes and loading overlays from templates and answers whether one is up. Copies
 * are instantiated without a parent, so they stand among the world's roots, which is where the
 * topmost search looks for them. A dialog closes through Okay, whether by its button or by
 * CloseTopmost, so its callback runs either way.
 */
#include "game/shell/plain_dialog.h"

#include "engine/template_library.h"
#include "engine/world.h"

using namespace eng;

namespace {
// Gives null for a missing template, for no current world, or when the copy's root object carries
// no T.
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
    // Hidden before the callback runs, so AnyShown or CloseTopmost called from there passes over
    // this dialog.
    o.setActive(false);
    if (clickAction) {
        // Moved out first: the callback may open another dialog or close this one again.
        auto action = std::move(clickAction);
        clickAction = nullptr;
        action();
    }
    world().destroy(&o);
}

namespace {
// The last shown root carrying T: the one drawn on top of its equals.
template <class T>
T* topmost() {
    World* w = World::currentOrNull();
    if (!w) return nullptr;
    const auto& roots = w->roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if ((*it)->activeSelf() && !(*it)->destroyPending())
            if (auto* c = (*it)->getComponent<T>()) return c;
    return nullptr;
}
}  // namespace

bool PlainDialog::CloseTopmost() {
    PlainDialog* d = topmost<PlainDialog>();
    if (!d) return false;
    // The callback has run by the time this returns and may have shown another dialog, so AnyShown
    // can still be true afterwards.
    d->Okay();
    return true;
}

bool PlainDialog::AnyShown() { return topmost<PlainDialog>() != nullptr; }

bool PlainLoading::AnyShown() { return topmost<PlainLoading>() != nullptr; }

PlainLoading* PlainLoading::Create() { return copyOf<PlainLoading>(kTemplate); }

void PlainLoading::Show(const std::string& message) { setBoth(resizerLabel, displayLabel, message); }

void PlainLoading::Hide() {
    GameObject& o = gameObject();
    o.setActive(false);
    world().destroy(&o);
}
