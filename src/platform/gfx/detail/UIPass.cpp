/*
 * Draws UI canvases from kept recordings, and screen-wide extras such as labels and movie cards
 * straight away. DrawCanvas() has Gather() write what the picture depends on as plain words while
 * checking the object tree against the nodes kept from last time; if tree and words both match,
 * the old recording is replayed. Otherwise Build() lists the nodes afresh, Gather() stores their
 * words and DrawObject() records the tree anew. Whatever DrawObject() reads must therefore also be
 * written by Gather(), or a change to it would leave a stale picture on screen. EndFrame() has to
 * follow a frame's canvases, as it drops the caches that went unused.
 */
#include "platform/gfx/detail/UIPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"
#include "platform/render/Movie.h"
#include "platform/render/VideoPlayer.h"
#include "platform/render/detail/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace platform::gfx::detail {

namespace {

glm::vec4 ToVec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// True for `object` itself and for what lies below it, so pointing at a button's label counts as
// pointing at the button. Null, when nothing is hovered, gives false.
bool Within(const SceneObject* hovered, const SceneObject& object) {
    return hovered && (hovered == &object || hovered->IsDescendantOf(&object));
}

// The tint `control` (null for none) gives its own graphic on `object` now.
glm::vec4 TintFor(const Selectable* control, const SceneObject& object) {
    // White is the neutral factor: with no control, or one that is switched off, the graphic keeps
    // its own colour.
    if (!control || !control->IsActiveAndEnabled()) {
        return glm::vec4(1.0f);
    }
    // Tested before the pointers, so a disabled control shows no reaction to hovering or pressing.
    if (!control->IsInteractable()) {
        return ToVec(control->disabledColor);
    }
    // Touch comes first: if both pointers are within the object, the touch pointer's pressed state
    // decides and gaze is not looked at.
    for (Pointer* pointer : {&Pointer::Touch(), &Pointer::Gaze()}) {
        if (Within(pointer->Hovered(), object)) {
            return ToVec(pointer->IsPressed() ? control->pressedColor : control->highlightedColor);
        }
    }
    return ToVec(control->normalColor);
}

// Looks the control up for drawing, where Gather() passes the one kept in the node. Both go
// through TintFor(), so the tint compared is the tint drawn.
glm::vec4 TintOf(const SceneObject& object) {
    return TintFor(object.GetComponent<Selectable>(), object);
}

// Build() settles the kind once with dynamic_cast; Gather() can then use the cheaper static_cast
// on each later frame.
enum DrawnKind { kImage = 1, kRawImage, kText, kScrollBar };

// What Gather() writes: 32-bit words, compared as they are.
void Put(std::vector<std::uint32_t>& out, std::uint32_t v) {
    out.push_back(v);
}
// Copies the float's bits instead of converting its value. Comparing bits also means that a NaN
// equals itself and does not force a new recording each frame.
void Put(std::vector<std::uint32_t>& out, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    out.push_back(bits);
}
// Two words whatever the pointer size. The value is widened to 64 bits before the shift, because
// shifting a 32-bit value by 32 is undefined.
void Put(std::vector<std::uint32_t>& out, const void* p) {
    auto v = reinterpret_cast<std::uintptr_t>(p);
    out.push_back(static_cast<std::uint32_t>(v));
    out.push_back(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
}
void Put(std::vector<std::uint32_t>& out, const glm::vec2& v) {
    Put(out, v.x);
    Put(out, v.y);
}
void Put(std::vector<std::uint32_t>& out, const glm::vec4& v) {
    Put(out, glm::vec2(v.x, v.y));
    Put(out, glm::vec2(v.z, v.w));
}
// The length goes first so that neighbouring texts cannot run together: "ab", "c" differs from
// "a", "bc". The last word is padded with zero bytes; five characters take three words, one for
// the length and two for the text.
void Put(std::vector<std::uint32_t>& out, std::string_view text) {
    Put(out, static_cast<std::uint32_t>(text.size()));
    for (size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t word = 0;
        std::memcpy(&word, text.data() + i, std::min<size_t>(4, text.size() - i));
        out.push_back(word);
    }
}

// A file's name without its folder and extension, for poster cards.
std::string_view Stem(std::string_view path) {
    size_t slash = path.find_last_of('/');
    if (slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
    }
    // Cuts at the last dot: "clips/a.b.mp4" gives "a.b". A leading dot is kept as part of the
    // name, so ".mp4" does not become empty. The result points into the caller's text and must not
    // outlive it.
    size_t dot = path.find_last_of('.');
    return dot == std::string_view::npos || dot == 0 ? path : path.substr(0, dot);
}

// The video whose picture `texture` is, near `object`.
const VideoPlayer* VideoFor(const SceneObject& object, const Texture* texture) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            auto* video = dynamic_cast<const VideoPlayer*>(o->ComponentAt(i));
            // A player on the object itself matches whatever it plays into; one on an ancestor
            // must have this very texture as its target. The nearest object wins, then component
            // order.
            if (video && (video->targetTexture.get() == texture || o == &object)) {
                return video;
            }
        }
    }
    return nullptr;
}

}  // namespace

// Replays the canvas's recording, making it again first if something it shows has changed. The
// view is applied at replay and is not among the compared inputs, so a moving camera alone costs
// no new recording.
void UIPass::DrawCanvas(const Canvas& canvas, const glm::vec2& screen,
                        const glm::mat4& viewProjection) {
    std::unique_ptr<CanvasCache>& slot = caches_[&canvas];
    if (!slot) {
        slot = std::make_unique<CanvasCache>();
    }
    CanvasCache& cache = *slot;
    cache.used = true;
    const SceneObject& root = canvas.Owner();
    gathered_.clear();
    Put(gathered_, screen);
    size_t node = 0;
    // The first use has no nodes and goes straight to recording. After that the shape must hold,
    // the walk must use up the whole node list, and the words must be equal; the cheaper tests
    // come first.
    bool same = !cache.nodes.empty() && Gather(root, cache, node, gathered_) &&
                node == cache.nodes.size() && gathered_ == cache.inputs;
    if (!same) {
        ++remakes_;
        // Build() has to run before Gather(), which walks the node list. The words in gathered_
        // cannot be reused here, since that walk may have stopped halfway at the first difference.
        cache.nodes.clear();
        Build(root, cache);
        cache.inputs.clear();
        // The screen size leads the words here just as it does in gathered_; the two lists must be
        // written in the same order to compare equal.
        Put(cache.inputs, screen);
        node = 0;
        Gather(root, cache, node, cache.inputs);
        cache.box = UILayout::CanvasBox(canvas, screen);
        cache.held.clear();
        // While making_ is set, DrawObject() adds the textures it uses to this cache's held list,
        // which was emptied just above.
        making_ = &cache;
        batch_.BeginRecording(cache.recording);
        DrawObject(root, cache.box, 1.0f);
        batch_.EndRecording();
        making_ = nullptr;
    }
    const UIBox& box = cache.box;
    // A world-space canvas is placed by its root's transform. For the others the projection maps
    // the canvas box onto the whole view, its bottom left to (-1, -1) and its top right to (1, 1),
    // so y grows upwards in UI coordinates.
    batch_.Draw(cache.recording,
                canvas.RenderMode() == CanvasRenderMode::WorldSpace
                    ? viewProjection * root.LocalToWorld()
                    : glm::ortho(box.min.x, box.max.x, box.min.y, box.max.y, -1.0f, 1.0f));
}

// Drops the caches of canvases not drawn since the previous call, then clears the marks for the
// next frame. The map's key is a bare address that may belong to a canvas already gone, so it is
// not followed here.
void UIPass::EndFrame() {
    std::erase_if(caches_, [](const auto& entry) { return !entry.second->used; });
    for (auto& [canvas, cache] : caches_) {
        cache->used = false;
    }
}

// Lists the tree depth first, parent before children, in the order in which Gather() reads it
// back. The two walks must skip the same branches, or the node index would drift.
void UIPass::Build(const SceneObject& object, CanvasCache& cache) {
    Node n;
    n.object = &object;
    n.active = object.ActiveInHierarchy();
    // An inactive object keeps a bare node with no components, and the walk stops there; Gather()
    // returns at the same point.
    if (!n.active) {
        cache.nodes.push_back(std::move(n));
        return;
    }
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        const Component* c = object.ComponentAt(i);
        // The type is kept beside the address because a new component of another type may be
        // created where a deleted one stood.
        n.components.emplace_back(c, &typeid(*c));
        if (auto* image = dynamic_cast<const Image*>(c)) {
            n.drawn.push_back({image, kImage, nullptr});
        } else if (auto* raw = dynamic_cast<const RawImage*>(c)) {
            n.drawn.push_back({raw, kRawImage, VideoFor(object, raw->GetTexture().get())});
        } else if (auto* text = dynamic_cast<const Text*>(c)) {
            n.drawn.push_back({text, kText, nullptr});
        } else if (auto* bar = dynamic_cast<const ScrollBar*>(c)) {
            n.drawn.push_back({bar, kScrollBar, nullptr});
        }
    }
    n.canvas = object.GetComponent<Canvas>();
    n.group = object.GetComponent<CanvasGroup>();
    n.rect = object.GetComponent<UIRect>();
    n.selectable = object.GetComponent<Selectable>();
    n.children = object.ChildCount();
    // Worked out before the node is moved into the list, since `n` must not be read after that. A
    // disabled canvas keeps its own node but hides what is below it.
    bool below = !n.canvas || n.canvas->Enabled();
    cache.nodes.push_back(std::move(n));
    if (!below) {
        return;
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        const SceneObject& child = *object.Child(i);
        // A child that is switched off gets no node. Gather() writes its flag instead, so
        // switching it on is still noticed.
        if (child.ActiveSelf()) {
            Build(child, cache);
        }
    }
}

// Returns false as soon as the tree no longer fits the nodes, leaving `out` incomplete. True only
// means that the shape holds; the caller still has to compare the words.
bool UIPass::Gather(const SceneObject& object, const CanvasCache& cache, size_t& index,
                    std::vector<std::uint32_t>& out) const {
    if (index >= cache.nodes.size()) {
        return false;
    }
    const Node& n = cache.nodes[index++];
    // The remembered object is compared by address and not followed, as it may have been deleted
    // since.
    if (n.object != &object || n.active != object.ActiveInHierarchy()) {
        return false;
    }
    if (!n.active) {
        return true;
    }
    if (object.ComponentCount() != n.components.size()) {
        return false;
    }
    // This check must stay ahead of the reads through n.rect, n.group, n.selectable and n.drawn:
    // those are kept pointers, and one to a removed component must not be followed.
    for (size_t i = 0; i < n.components.size(); ++i) {
        const Component* c = object.ComponentAt(i);
        if (c != n.components[i].first || &typeid(*c) != n.components[i].second) {
            return false;
        }
        Put(out, static_cast<std::uint32_t>(c->Enabled()));
    }
    // What the object's box is made from (UILayout::ChildBox).
    Put(out, glm::vec2(object.LocalPosition()));
    Put(out, glm::vec2(object.LocalScale()));
    if (n.rect) {
        Put(out, n.rect->Size());
        Put(out, n.rect->AnchoredPosition());
        Put(out, n.rect->AnchorMin());
        Put(out, n.rect->AnchorMax());
        Put(out, n.rect->Pivot());
    }
    if (n.group) {
        Put(out, n.group->Alpha());
        Put(out, static_cast<std::uint32_t>(n.group->IgnoreParentGroups()));
    }
    if (!n.drawn.empty()) {
        // Hovering and pressing enter the comparison here, as a changed tint. Moving the pointer
        // about within one control leaves the tint alone and so causes no new recording.
        glm::vec4 tint = TintFor(n.selectable, object);
        Put(out, tint);
        for (const Node::Drawn& d : n.drawn) {
            switch (d.kind) {
                case kImage: {
                    auto* image = static_cast<const Image*>(d.component);
                    Put(out, ToVec(image->GetColor()));
                    Put(out, image->Picture().get());
                    Put(out, static_cast<std::uint32_t>(image->Type()));
                    Put(out, static_cast<std::uint32_t>(image->Method()));
                    Put(out, static_cast<std::uint32_t>(image->FillOrigin()));
                    Put(out, image->FillAmount());
                    break;
                }
                case kRawImage: {
                    auto* raw = static_cast<const RawImage*>(d.component);
                    const auto& texture = raw->GetTexture();
                    Put(out, ToVec(raw->GetColor()));
                    Put(out, texture.get());
                    // The render target flag helps decide between picture and poster, and the name
                    // may become the poster's caption, so a change to either has to show in the
                    // words.
                    if (texture) {
                        Put(out, static_cast<std::uint32_t>(texture->renderTarget));
                        Put(out, std::string_view(texture->name));
                    }
                    // The poster's caption is taken from the address of the video, so a player
                    // given another file needs a new recording.
                    if (d.video) {
                        Put(out, std::string_view(d.video->url));
                    }
                    break;
                }
                case kText: {
                    auto* text = static_cast<const Text*>(d.component);
                    Put(out, ToVec(text->GetColor()));
                    Put(out, std::string_view(text->GetText()));
                    Put(out, static_cast<std::uint32_t>(text->FontSize()));
                    Put(out, static_cast<std::uint32_t>(text->Alignment()));
                    Put(out, static_cast<std::uint32_t>(text->Wrap()));
                    break;
                }
                case kScrollBar: {
                    auto* bar = static_cast<const ScrollBar*>(d.component);
                    Put(out, bar->Size());
                    Put(out, bar->Value());
                    break;
                }
                default:
                    break;
            }
        }
    }
    if (object.ChildCount() != n.children) {
        return false;
    }
    // What lies below a disabled canvas is not drawn, so changes there are not looked at. Build()
    // added no nodes for it either.
    if (n.canvas && !n.canvas->Enabled()) {
        return true;
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        const SceneObject& child = *object.Child(i);
        // Written for switched-off children too, so turning one on or off changes the words.
        Put(out, static_cast<std::uint32_t>(child.ActiveSelf()));
        if (child.ActiveSelf() && !Gather(child, cache, index, out)) {
            return false;
        }
    }
    return true;
}

// Draws the object's own graphics in component order, then its children. `box` is this object's
// own box, already laid out by the caller, and `alpha` is the opacity handed down from its
// parents.
void UIPass::DrawObject(const SceneObject& object, const UIBox& box, float alpha) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    if (auto* canvas = object.GetComponent<Canvas>(); canvas && !canvas->Enabled()) {
        return;
    }
    if (auto* group = object.GetComponent<CanvasGroup>(); group && group->Enabled()) {
        // Opacities multiply down the tree: a group of 0.5 inside another of 0.5 gives 0.25. A
        // group that ignores its parents starts again from its own value, 0.5.
        alpha = group->IgnoreParentGroups() ? group->Alpha() : alpha * group->Alpha();
    }
    // Zero opacity skips this object's graphics but not its children, because a group further down
    // may ignore its parents and be visible.
    if (alpha > 0.0f) {
        for (size_t i = 0; i < object.ComponentCount(); ++i) {
            Component* component = object.ComponentAt(i);
            if (!component->Enabled()) {
                continue;
            }
            if (auto* image = dynamic_cast<Image*>(component)) {
                glm::vec4 color = ToVec(image->GetColor()) * TintOf(object);
                color.a *= alpha;
                bool missing = false;
                // An image without a picture gets the white texture here, and so becomes a plain
                // rectangle in its own colour.
                GLuint texture = textures_.For(image->Picture(), object, missing);
                if (making_ && image->Picture()) {
                    making_->held.push_back(image->Picture());
                }
                // Colour and tint are dropped so that a dark or tinted image cannot disguise the
                // magenta; the opacity is kept, so a faded-out element stays hidden.
                if (missing) {
                    color = glm::vec4(1.0f, 0.0f, 1.0f, color.a);
                }
                if (image->Type() == ImageType::Filled) {
                    DrawFilled(texture, box, static_cast<int>(image->Method()), image->FillOrigin(),
                               image->FillAmount(), color);
                } else {
                    DrawRect(texture, box, {0, 0}, {1, 1}, color);
                }
            } else if (auto* raw = dynamic_cast<RawImage*>(component)) {
                const auto& texture = raw->GetTexture();
                // Render targets and video pictures are shown as a captioned card instead of their
                // pixels. The caption is the video's file name if there is a player, else the
                // texture's name, else "video". The card takes the image's opacity but not its
                // colour or tint.
                if (texture && (texture->renderTarget || VideoFor(object, texture.get()))) {
                    const VideoPlayer* video = VideoFor(object, texture.get());
                    std::string_view name =
                        video ? Stem(video->url) : std::string_view(texture->name);
                    DrawPoster(box, name.empty() ? std::string_view("video") : name,
                               alpha * raw->GetColor().a);
                    continue;
                }
                glm::vec4 color = ToVec(raw->GetColor()) * TintOf(object);
                color.a *= alpha;
                bool missing = false;
                GLuint id = textures_.For(texture, object, missing);
                if (making_ && texture) {
                    making_->held.push_back(texture);
                }
                if (missing) {
                    color = glm::vec4(1.0f, 0.0f, 1.0f, color.a);
                }
                DrawRect(id, box, {0, 0}, {1, 1}, color);
            } else if (auto* text = dynamic_cast<Text*>(component)) {
                // Text keeps its own colour: a control's tint is not applied to it, only the
                // inherited opacity.
                glm::vec4 color = ToVec(text->GetColor());
                color.a *= alpha;
                DrawText(text->GetText(), box, static_cast<float>(text->FontSize()),
                         text->Alignment(), text->Wrap(), color);
            } else if (auto* bar = dynamic_cast<ScrollBar*>(component)) {
                // The track, then the handle: its share of the track is the
                // bar's size, its place the value.
                glm::vec4 tint = TintOf(object);
                DrawRect(textures_.White(), box, {0, 0}, {1, 1},
                         glm::vec4(0.1f, 0.1f, 0.12f, 0.45f * alpha));
                glm::vec2 size = box.Size();
                // The longer side sets the direction; a square bar counts as horizontal.
                bool horizontal = size.x >= size.y;
                // The lower limit keeps the handle visible for very long contents. The value then
                // moves it over the part of the track it leaves free: with size 0.25 and value 0.5
                // it starts at 0.5 * 0.75 = 0.375, so on a 200 wide track it covers 75 to 125.
                float share = std::clamp(bar->Size(), 0.05f, 1.0f);
                float at = std::clamp(bar->Value(), 0.0f, 1.0f) * (1.0f - share);
                UIBox handle = box;
                if (horizontal) {
                    handle.min.x = box.min.x + size.x * at;
                    handle.max.x = handle.min.x + size.x * share;
                } else {
                    // A vertical bar counts from the top, so value 0 puts the handle at the upper
                    // end; y grows upwards, hence the subtraction.
                    handle.max.y = box.max.y - size.y * at;
                    handle.min.y = handle.max.y - size.y * share;
                }
                DrawRect(textures_.White(), handle, {0, 0}, {1, 1},
                         glm::vec4(0.92f, 0.92f, 0.95f, 0.9f * alpha) * tint);
            }
        }
    }
    // Children come after their parent's graphics, and later siblings after earlier ones. `alpha`
    // is passed by value, so one child's group does not affect the next.
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        const SceneObject& child = *object.Child(i);
        if (child.ActiveSelf()) {
            DrawObject(child, UILayout::ChildBox(box, child), alpha);
        }
    }
}

void UIPass::DrawRect(GLuint texture, const UIBox& box, glm::vec2 uvMin, glm::vec2 uvMax,
                      const glm::vec4& color) {
    if (color.a <= 0.0f) {
        return;
    }
    const glm::vec3 corners[4] = {{box.min.x, box.min.y, 0.0f},
                                  {box.max.x, box.min.y, 0.0f},
                                  {box.max.x, box.max.y, 0.0f},
                                  {box.min.x, box.max.y, 0.0f}};
    // Plain white is taken from a solid spot in the font atlas, so rectangles and text use the
    // same texture. The given texture coordinates are ignored then, as the whole quad reads that
    // one spot.
    if (texture == textures_.White() && font_) {
        glm::vec2 solid = font_->SolidUv();
        batch_.Quad(font_->Atlas(), true, corners, solid, solid, color);
        return;
    }
    batch_.Quad(texture, false, corners, uvMin, uvMax, color);
}

void UIPass::DrawFilled(GLuint texture, const UIBox& box, int method, int origin, float amount,
                        const glm::vec4& color) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f) {
        return;
    }
    glm::vec2 size = box.Size();
    if (method == static_cast<int>(FillMethod::Horizontal) ||
        method == static_cast<int>(FillMethod::Vertical)) {
        int axis = method == static_cast<int>(FillMethod::Horizontal) ? 0 : 1;
        UIBox part = box;
        glm::vec2 uvMin(0.0f);
        glm::vec2 uvMax(1.0f);
        // The picture is cropped, not squeezed: the texture range shrinks along with the box. For
        // a width of 100 and an amount of 0.3, origin 0 keeps x 0 to 30 with u 0 to 0.3; another
        // origin keeps 70 to 100 with u 0.7 to 1.
        if (origin == 0) {
            part.max[axis] = box.min[axis] + size[axis] * amount;
            uvMax[axis] = amount;
        } else {
            part.min[axis] = box.max[axis] - size[axis] * amount;
            uvMin[axis] = 1.0f - amount;
        }
        DrawRect(texture, part, uvMin, uvMax, color);
        return;
    }
    // Radial: a fan from the centre, clockwise from the top, in steps of at
    // most 1/64 of a turn, each point pushed out to the box's edge.
    glm::vec2 centre = box.Center();
    auto edgePoint = [&](float turn) {
        float angle = turn * 6.2831853f;
        glm::vec2 dir(std::sin(angle), std::cos(angle));
        // Stretches the direction until its larger part is 1, which puts it on the edge of a
        // square from -1 to 1; half the box size then scales it to the box. An eighth of a turn
        // gives (0.707, 0.707), scaled to (1, 1): the top right corner. One of the two parts is
        // always well above zero, so the division holds.
        float scale = 1.0f / std::max(std::abs(dir.x), std::abs(dir.y));
        return centre + dir * scale * size * 0.5f;
    };
    bool solid = texture == textures_.White() && font_;
    auto vertex = [&](glm::vec2 p) {
        // The position within the box serves as the texture coordinate, so the picture stays in
        // place while the fan uncovers it. The small minimum avoids dividing by zero for a box
        // without width or height.
        glm::vec2 uv = solid ? font_->SolidUv() : (p - box.min) / glm::max(size, glm::vec2(1e-6f));
        return QuadVertex{glm::vec3(p, 0.0f), uv, color};
    };
    GLuint drawn = solid ? font_->Atlas() : texture;
    // An amount of 0.5 gives 32 steps, 0.01 gives 1. The angles are worked out from the index, so
    // a step ends exactly where the next begins and no gap opens between them.
    int steps = std::max(1, static_cast<int>(std::ceil(amount * 64.0f)));
    QuadVertex c = vertex(centre);
    for (int i = 0; i < steps; ++i) {
        float a0 = amount * i / steps;
        float a1 = amount * (i + 1) / steps;
        // The later point goes first: the fan runs clockwise, and this order gives the triangles
        // the same counter-clockwise winding as the corners in DrawRect().
        batch_.Triangle(drawn, solid, c, vertex(edgePoint(a1)), vertex(edgePoint(a0)));
    }
}

void UIPass::DrawPoster(const UIBox& box, std::string_view name, float alpha) {
    DrawRect(textures_.White(), box, {0, 0}, {1, 1}, glm::vec4(0.07f, 0.08f, 0.1f, alpha));
    glm::vec2 size = box.Size();
    glm::vec2 centre = box.Center() + glm::vec2(0.0f, size.y * 0.1f);
    // Sized by the shorter side so that the play sign fits both wide and tall boxes: for 160 x 90,
    // r is 16.2, with the tip 16.2 right of the centre and the back edge 9.72 left of it.
    float r = std::min(size.x, size.y) * 0.18f;
    glm::vec4 white(0.95f, 0.95f, 0.95f, alpha);
    glm::vec2 uv = font_ ? font_->SolidUv() : glm::vec2(0.0f);
    QuadVertex a{glm::vec3(centre + glm::vec2(-0.6f * r, -r), 0.0f), uv, white};
    QuadVertex b{glm::vec3(centre + glm::vec2(r, 0.0f), 0.0f), uv, white};
    QuadVertex c{glm::vec3(centre + glm::vec2(-0.6f * r, r), 0.0f), uv, white};
    if (font_) {
        batch_.Triangle(font_->Atlas(), true, a, b, c);
    } else {
        batch_.Triangle(textures_.White(), false, a, b, c);
    }
    UIBox label{{box.min.x, box.min.y}, {box.max.x, box.min.y + size.y * 0.32f}};
    // The caption is centred in the lowest 32% of the card. The minimum size keeps a very flat box
    // from passing a size of zero, at which DrawText() draws nothing.
    DrawText(name, label, std::max(size.y * 0.12f, 1.0f), TextAnchor::MiddleCenter, false, white);
}

void UIPass::DrawText(std::string_view text, const UIBox& box, float size, TextAnchor alignment,
                      bool wrap, const glm::vec4& color) {
    if (!font_ || text.empty() || color.a <= 0.0f || size <= 0.0f) {
        return;
    }
    // Lines first (byte ranges), broken at line breaks and, when wrapping,
    // at the last space that keeps a line within the box.
    lines_.clear();
    float width = box.Size().x;
    size_t lineStart = 0;
    size_t lastSpace = std::string_view::npos;
    float lineWidth = 0.0f;
    float widthAtSpace = 0.0f;
    for (size_t at = 0; at < text.size();) {
        // NextCodepoint() moves `at` past the character, so its first byte has to be remembered
        // here; the line ranges are cut at it.
        size_t here = at;
        std::uint32_t cp = Font::NextCodepoint(text, at);
        if (cp == '\n') {
            lines_.emplace_back(lineStart, here);
            lineStart = at;
            lastSpace = std::string_view::npos;
            lineWidth = 0.0f;
            continue;
        }
        float advance = font_->Advance(cp, size);
        if (cp == ' ') {
            lastSpace = here;
            // The width without the space itself, taken before the space's advance is added below.
            widthAtSpace = lineWidth;
        }
        // Without a space to break at, a long word runs over the edge, and a space itself does not
        // start a new line. With advances of 10 and a width of 60, "abc defg" breaks at the "f":
        // the first line is "abc", and the new one starts with 60 - (30 + 10) = 20, the width of
        // "de".
        if (wrap && lineWidth + advance > width && lastSpace != std::string_view::npos &&
            cp != ' ') {
            lines_.emplace_back(lineStart, lastSpace);
            lineStart = lastSpace + 1;
            lineWidth -= widthAtSpace + font_->Advance(' ', size);
            lastSpace = std::string_view::npos;
        }
        lineWidth += advance;
    }
    // The rest is added even when empty, so text ending in a line break counts one more line in
    // the block's height.
    lines_.emplace_back(lineStart, text.size());

    // Relies on TextAnchor numbering its values row by row, three to a row: 4 gives column 1 and
    // row 1, the middle centre.
    int column = static_cast<int>(alignment) % 3;  // left, centre, right
    int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
    float lineHeight = font_->LineHeight(size);
    float total = lineHeight * static_cast<float>(lines_.size());
    float top = row == 0 ? box.max.y : row == 1 ? box.Center().y + total * 0.5f : box.min.y + total;
    // The first baseline sits one ascent below the top, the block's leading
    // shared evenly above and below.
    float baseline = top - font_->Ascent(size) - (lineHeight - size) * 0.25f;
    GLuint atlas = font_->Atlas();
    for (auto [begin, end] : lines_) {
        std::string_view line = text.substr(begin, end - begin);
        // Measured with the same advances that move the pen below, so centred and right-aligned
        // lines end where they should.
        float measured = 0.0f;
        for (size_t at = 0; at < line.size();) {
            measured += font_->Advance(Font::NextCodepoint(line, at), size);
        }
        float pen = column == 0   ? box.min.x
                    : column == 1 ? box.Center().x - measured * 0.5f
                                  : box.max.x - measured;
        for (size_t at = 0; at < line.size();) {
            std::uint32_t cp = Font::NextCodepoint(line, at);
            GlyphQuad q;
            if (font_->Quad(cp, size, pen, q)) {
                // Glyph offsets grow downwards from the baseline while UI coordinates grow
                // upwards, so y is subtracted and y1 becomes the lower edge; v1 goes with it to
                // keep the letter upright. The x values already include the pen.
                const glm::vec3 corners[4] = {{q.x0, baseline - q.y1, 0.0f},
                                              {q.x1, baseline - q.y1, 0.0f},
                                              {q.x1, baseline - q.y0, 0.0f},
                                              {q.x0, baseline - q.y0, 0.0f}};
                batch_.Quad(atlas, true, corners, {q.u0, q.v1}, {q.u1, q.v0}, color);
            }
            // The pen moves on even when Quad() has nothing to draw, so such characters still take
            // up their width.
            pen += font_->Advance(cp, size);
        }
        baseline -= lineHeight;
    }
}

void UIPass::DrawScreenExtras(const glm::vec2& screen) {
    // One unit is one pixel here, with the origin at the bottom left. Nothing is recorded: what is
    // drawn from here on goes out with the Flush() at the end.
    batch_.Begin(glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1.0f, 1.0f));
    if (Movie::IsPlaying()) {
        const MoviePlayback& movie = Movie::Current();
        DrawRect(textures_.White(), {{0, 0}, screen}, {0, 0}, {1, 1}, ToVec(movie.background));
        glm::vec2 card(screen.y * 0.8f * 16.0f / 9.0f, screen.y * 0.8f);
        // Width and height are limited separately. On 1920 x 1080 the card is 1536 x 864 and fits;
        // on a narrow screen the width alone is cut, and the card is no longer 16:9.
        card = glm::min(card, screen * 0.9f);
        UIBox box{(screen - card) * 0.5f, (screen + card) * 0.5f};
        DrawPoster(box, Stem(movie.file), 1.0f);
    }
    if (RenderSystem* system = RenderSystem::Find()) {
        for (const OverlayLabel& label : system->ShownLabels()) {
            float size =
                label.style.fontSize > 0 ? static_cast<float>(label.style.fontSize) : 14.0f;
            // Label rectangles count y down from the top of the screen. On a screen 1080 high, a
            // label at y 20 with height 30 spans 1030 to 1060 here.
            UIBox box{{label.rect.x, screen.y - label.rect.y - label.rect.height},
                      {label.rect.x + label.rect.width, screen.y - label.rect.y}};
            // Labels are laid out from their top left and may overflow.
            box.min.y = std::min(box.min.y, box.max.y - size * 1.3f);
            DrawText(label.text, box, size, TextAnchor::UpperLeft, false, ToVec(label.style.color));
        }
    }
    batch_.Flush();
}

}  // namespace platform::gfx::detail
