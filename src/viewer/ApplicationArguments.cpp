#include "viewer/ApplicationArguments.h"

ApplicationArguments::ApplicationArguments(int argc, char* argv[], const QStringList& webEngineArguments)
{
    for (int i = 0; i < argc; ++i) {
        m_texts << QByteArray(argv[i]);
    }
    if (!webEngineArguments.isEmpty()) {
        // The engine ignores every argument while this variable is set, and a lost mapping would leave loopback.
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        m_texts << QByteArrayLiteral("--webEngineArgs");
        for (const QString& argument : webEngineArguments) {
            m_texts << argument.toLocal8Bit();
        }
    }
    for (QByteArray& text : m_texts) {
        m_pointers.push_back(text.data());
    }
    m_argc = int(m_pointers.size());
    m_pointers.push_back(nullptr);
}
