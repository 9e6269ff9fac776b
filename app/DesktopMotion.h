// Whether the desktop asks programs for less animation.
#pragma once

#include <string>

// GTK's `gtk-enable-animations` in the user's GTK 3 or 4 settings file
// ($XDG_CONFIG_HOME/gtk-3.0/settings.ini, then gtk-4.0; ~/.config without XDG_CONFIG_HOME):
// "false", "0", "no" or "off" asks for it. The one desktop wish that can be read cheaply and
// reliably without a desktop library; the settings daemons' stores are not read.
class DesktopMotion {
public:
    static bool wantsReducedMotion();
    // The same test on one settings file's text.
    static bool settingsAskForLess(const std::string& text);
};
