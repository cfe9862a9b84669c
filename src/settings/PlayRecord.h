#pragma once
// What the player has done, as the engagement prompts need it: how many rides
// and episodes they have seen to their end (the preference
// "FinishedAttractions"). A ride counts when its run ends, an episode when
// it ends by itself.
namespace zentik {

class PlayRecord {
  public:
    // One more ride or episode seen to its end (stored at once); a scene's end
    // counts once however many of its scripts report it.
    static void Finished();
    // Rides and episodes seen to their end, 0 at first.
    static int FinishedCount();
};

}  // namespace zentik
