#!/bin/sh
# Runs a test program on an X server of its own (Xvfb on a free display, through xvfb-run) with Qt's X platform, so
# that menus, dialogs and the keyboard behave as on a user's desktop. Further wrappers may follow the command.
set -eu
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" env QT_QPA_PLATFORM=xcb "$@"
