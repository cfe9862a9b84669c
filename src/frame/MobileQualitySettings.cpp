/*
 * Sets the screen's sleep timeout once, when the script starts. Nothing here restores the former
 * timeout, so a script that needs another value has to set it afterwards.
 */
#include "frame/MobileQualitySettings.h"

#include "platform/core/Registry.h"
#include "platform/render/Screen.h"

REGISTER_SCRIPT(MobileQualitySettings, field("lowAndroid", &MobileQualitySettings::lowAndroid),
                field("highAndroid", &MobileQualitySettings::highAndroid),
                field("lowIos", &MobileQualitySettings::lowIos),
                field("highIos", &MobileQualitySettings::highIos),
                field("minAndroidMemorySize", &MobileQualitySettings::minAndroidMemorySize));

void MobileQualitySettings::OnStart() {
    platform::Screen::SetSleepTimeout(platform::Screen::NeverSleep);
}
