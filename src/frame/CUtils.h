#pragma once
// Typed access to the two preference keys that several parts of the game
// share. No state of its own; writes are left to the store's own saving.

class CUtils {
  public:
    // "PrefVRMode" == 1: the player chose VR mode (absent reads as 3D mode).
    static bool IsVR();
    // Stores 1 for VR mode, 0 for 3D mode; does not save the store.
    static void SetIsVR(bool vr);
    // "MoreGamesVisitCounter", 0 when absent.
    static int MoreGamesVisitCounter();
    static void SetMoreGamesVisitCounter(int visits);
};
