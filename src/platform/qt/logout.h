// Holding the desktop's logout through the desktop portal, on desktops that
// do not ask programs whether the session may end (GNOME and KDE on
// Wayland end them instead).
#pragma once

#include <QString>

// While reason is not empty, the desktop is asked to hold the logout for
// that reason (org.freedesktop.portal.Inhibit, the logout flag); a new
// reason replaces the one held. Empty: the hold is withdrawn. Returns at
// once: the portal is spoken to on a thread of its own, over the session
// bus. Without a session bus, or without a portal on it, nothing happens.
void HoldLogout(const QString& reason);
