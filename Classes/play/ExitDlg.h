// The exit confirmation opened by the back key: "ok" ends the application, "cancel" closes it.
#pragma once

#include <functional>

#include "platform/scene/Menu.h"
#include "platform/scene/ModalPanel.h"
#include "platform/scene/Sprite.h"

// A modal dialog: while it is up, a touch its two buttons do not take goes no further, so
// nothing on the screen beneath acts unseen; the back key cancels. Whoever opened it learns of
// "cancel" through the ExitCancel game event.
class ExitDlg : public zv::ModalPanel {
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
    bool isModalShown() const override { return isShown(); }
    void onBackKey() override { cancelMenuItemCallback(nullptr); }
    zv::Menu* getMenu() const { return menu_; }
    zv::Sprite* getBackdrop() const { return background_; }
    // The ribbon with the question, over the plate's top edge.
    zv::Sprite* getTitle() const { return title_; }

protected:
    ExitDlg() = default;

private:
    zv::Sprite* background_ = nullptr;
    zv::Sprite* title_ = nullptr;
    zv::Menu* menu_ = nullptr;
};
