/*
 * Links an element to its application and walks the scene objects around it. Notifications and log
 * lines start from FindApp, which keeps its result in `m_app`; without an application app()
 * throws, while Notify warns and drops the event. Traverse carries the application's dispatch
 * through the subtree, and FindNode resolves the dotted paths that Find takes.
 */
#include "crosspromotion/framework/Element.h"

#include <typeinfo>

#include "crosspromotion/framework/BaseApplication.h"
#include "platform/core/Log.h"

namespace CrossPromotion {

BaseApplication<>* Element<void>::FindApp() {
    return BaseApplication<>::Find(m_app);
}

BaseApplication<>& Element<void>::app() {
    BaseApplication<>* found = FindApp();
    if (!found) {
        throw std::logic_error(ClassName() + " on \"" + Owner().Name() +
                               "\" found no promotion application in the loaded scenes");
    }
    return *found;
}

void Element<void>::Notify(const std::string& p_event, NotificationData p_data) {
    BaseApplication<>* application = FindApp();
    if (!application) {
        platform::Log::Warning(ClassName() + "> " + p_event +
                               " not sent: no promotion application is loaded");
        return;
    }
    // Controllers share this local copy by reference, so values they replace in it do not reach
    // the caller's vector.
    application->Notify(p_event, this, p_data);
}

void Element<void>::Notify(float p_delay, const std::string& p_event, NotificationData p_data) {
    BaseApplication<>* application = FindApp();
    if (!application) {
        platform::Log::Warning(ClassName() + "> " + p_event +
                               " not sent: no promotion application is loaded");
        return;
    }
    application->Notify(p_delay, p_event, this, std::move(p_data));
}

namespace {
void Visit(platform::SceneObject& node,
           const std::function<bool(platform::SceneObject&)>& callback) {
    if (!callback(node)) {
        return;
    }
    // By index: a callback may add children, which are then visited too.
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        if (platform::SceneObject* child = node.Child(i)) {
            Visit(*child, callback);
        }
    }
}
}  // namespace

void Element<void>::Traverse(const std::function<bool(platform::SceneObject&)>& p_callback) {
    Visit(Owner(), p_callback);
}

void Element<void>::Log(std::string_view p_msg, int p_verbose) {
    BaseApplication<>* application = FindApp();
    const int threshold = application ? application->verbose : 0;
    if (threshold >= p_verbose) {
        platform::Log::Debug(ClassName() + "> " + std::string(p_msg));
    }
}

std::string Element<void>::ClassName() const {
    std::string_view name = TypeName();
    // The fallback names the object's dynamic class, in the compiler's own spelling.
    return name.empty() ? std::string(typeid(*this).name()) : std::string(name);
}

platform::SceneObject* Element<void>::FindNode(std::string_view path) const {
    platform::SceneObject* node = &Owner();
    size_t start = 0;
    while (node) {
        // For "a.b" the first pass finds the dot at 1, looks for "a" and moves `start` to 2; the
        // second finds no dot, looks for "b" and ends the loop. An empty path looks for a child
        // with an empty name, not for this element's own object.
        size_t dot = path.find('.', start);
        std::string_view name = path.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        platform::SceneObject* next = nullptr;
        for (size_t i = 0; i < node->ChildCount(); ++i) {
            // Only direct children are compared, and the first of several with the same name wins.
            if (node->Child(i)->Name() == name) {
                next = node->Child(i);
                break;
            }
        }
        // A missing name makes this null, which ends the walk and is returned as the result.
        node = next;
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return node;
}

}  // namespace CrossPromotion
