// The exit confirmation opened by the back key: "ok" ends the application, "cancel" closes it.
#pragma once

#include <functional>

#include "platform/scene/Menu.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"

// The dialog takes no touches outside its two buttons: the screen beneath stays usable while
// it is up. Whoever opened it learns of "cancel" through the ExitCancel game event.
class ExitDlg : public zv::Layer {
public:
    // How the process ends once the frame loop has stopped. The default calls std::exit(0),
    // as a device does; a runner that owns the process (the desktop runner) installs its own,
    // to close the window, the sound device and the settings store before exit status 0.
    // An empty function restores the default.
    using QuitHandler = std::function<void()>;
    static void setQuitHandler(QuitHandler handler);

    static ExitDlg* create();
    bool init() override;

    // Stops the frame loop, then ends the process with exit status 0.
    void okMenuItemCallback(zv::Ref* sender);
    // Closes the dialog (its actions end with it) and throws ExitCancel.
    void cancelMenuItemCallback(zv::Ref* sender);

    // On the screen the player sees: part of the running scene.
    bool isShown() const { return isRunning(); }
    zv::Menu* getMenu() const { return menu_; }

protected:
    ExitDlg() = default;

private:
    zv::Sprite* background_ = nullptr;
    zv::Menu* menu_ = nullptr;
};
