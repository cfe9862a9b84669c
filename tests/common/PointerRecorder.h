/*
 * Turns pointer callbacks into lines of text, so that a test can compare the sequence of events
 * with an expected list. Each callback drops its event data and passes a fixed word to one private
 * writer, which puts the owning object's name in front. Recorders given the same vector interleave
 * their entries in the order the callbacks run.
 */
#pragma once
// A script that hears every pointer notification and writes "<object>.<event>"
// ("Button.enter", "Card.drop") into a log the test owns.
#include <string>
#include <vector>

#include "platform/core/Script.h"
#include "platform/ui/PointerEvents.h"

namespace testutil {

class PointerRecorder : public platform::Script,
                        public platform::PointerEnterHandler,
                        public platform::PointerExitHandler,
                        public platform::PointerDownHandler,
                        public platform::PointerUpHandler,
                        public platform::PointerClickHandler,
                        public platform::PointerTapHandler,
                        public platform::BeginDragHandler,
                        public platform::DragHandler,
                        public platform::EndDragHandler,
                        public platform::DropHandler {
  public:
    // Not owned: the vector must outlive the recorder, or this must be set back to null first.
    // While null, events are dropped.
    std::vector<std::string>* log = nullptr;

    void OnPointerEnter(const platform::PointerEventData&) override { Write("enter"); }
    void OnPointerExit(const platform::PointerEventData&) override { Write("exit"); }
    void OnPointerDown(const platform::PointerEventData&) override { Write("down"); }
    void OnPointerUp(const platform::PointerEventData&) override { Write("up"); }
    void OnPointerClick(const platform::PointerEventData&) override { Write("click"); }
    void OnPointerTap(const platform::PointerEventData&) override { Write("tap"); }
    void OnBeginDrag(const platform::PointerEventData&) override { Write("begindrag"); }
    // Adds one entry per call, without merging, so a single drag can leave several equal entries
    // in a row.
    void OnDrag(const platform::PointerEventData&) override { Write("drag"); }
    void OnEndDrag(const platform::PointerEventData&) override { Write("enddrag"); }
    void OnDrop(const platform::PointerEventData&) override { Write("drop"); }

  private:
    void Write(const char* event) {
        if (log) {
            // The name is read at each event, so objects sharing a name give identical entries.
            log->push_back(Owner().Name() + "." + event);
        }
    }
};

// Adds a recorder writing into `log` to `object`.
inline PointerRecorder* Record(platform::SceneObject* object, std::vector<std::string>& log) {
    auto* r = object->AddComponent<PointerRecorder>();
    // Set only after the component is added, so anything it heard during AddComponent goes
    // unrecorded.
    r->log = &log;
    return r;
}

}  // namespace testutil
