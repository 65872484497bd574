#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// One of the program's plugins, which keep heavy Qt modules (Multimedia, Charts) out of the program's
// own link: a run that never needs one loads none of its libraries. The plugin is looked for at the first call of
// instance(), in the folders given, in order; it stays loaded until the program ends.
class ProgramPlugin final {
public:
    // `name` is the plugin's file name without its suffix ("tallivox-sound").
    explicit ProgramPlugin(QString name, QStringList folders = programFolders());
    ProgramPlugin(const ProgramPlugin&) = delete;
    ProgramPlugin& operator=(const ProgramPlugin&) = delete;

    // Beside the program first, as in a portable copy or the build; then the install's plugin folder.
    static QStringList programFolders();

    // The plugin's root object as `Interface`, loading the plugin at the first call; null when no folder holds a
    // plugin of that interface that loads.
    template <class Interface> Interface* instance()
    {
        return qobject_cast<Interface*>(load(qobject_interface_iid<Interface*>()));
    }

    // True once instance() has loaded the plugin.
    bool isLoaded() const { return m_instance != nullptr; }
    QString name() const { return m_name; }
    QStringList folders() const { return m_folders; }

private:
    QObject* load(const char* iid);

    QString m_name;
    QStringList m_folders;
    QObject* m_instance = nullptr;
    bool m_tried = false;
};
