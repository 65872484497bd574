#pragma once

#include <QByteArrayList>
#include <QStringList>

#include <vector>

// The argument vector the application object is made with: the process's own arguments, then "--webEngineArgs"
// and the web engine's arguments when there are any. Qt keeps referring to the vector, so it lives as long as the
// application object.
class ApplicationArguments {
public:
    ApplicationArguments(int argc, char* argv[], const QStringList& webEngineArguments);
    ApplicationArguments(const ApplicationArguments&) = delete;
    ApplicationArguments& operator=(const ApplicationArguments&) = delete;

    int& argc() { return m_argc; }
    char** argv() { return m_pointers.data(); }

private:
    QByteArrayList m_texts;
    std::vector<char*> m_pointers;
    int m_argc = 0;
};
