#pragma once
// The promotion controller: hears every notification of the module, drives the
// model (its next-game step always one frame later, through `queue`), opens
// store pages and reports the analytics events.
#include <deque>
#include <functional>
#include <memory>

#include "crosspromotion/Game.h"
#include "crosspromotion/framework/Controller.h"

namespace CrossPromotion {

class CPApplication;

class CPController : public Controller<CPApplication> {
  public:
    // Deferred actions; one runs per frame, oldest first.
    std::deque<std::function<void()>> queue;

    void OnNotification(const std::string& p_event, platform::Component* p_target,
                        NotificationData& p_data) override;
    // Queues the model's next-game step for a later frame.
    void PrepareNextAdvertisement();
    // Opens the store page of `game` (null: the model's current game) as a URL.
    void OpenUrl(const std::shared_ptr<Game>& game);

    void OnUpdate() override;
};

}  // namespace CrossPromotion
