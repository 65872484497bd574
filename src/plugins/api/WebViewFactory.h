#pragma once

#include "AdView.h"
#include "BrowserView.h"

#include <QString>
#include <QStringList>
#include <QtPlugin>

class QWidget;

// What a browser view trusts besides the desktop's certificate authorities: a certificate whose only fault is an
// unknown issuer is accepted when its chain verifies against `extraCaFile` and its host is one of `ownHosts`.
struct WebViewTrust {
    QString extraCaFile;  // PEM certificates (the `--extra-ca` option); empty for none
    QStringList ownHosts; // the program's own hosts, exact names
};

// The web-view plugin's entry point: it makes the views that need Qt WebEngine, so that the program itself never
// links or loads WebEngine until a view is first wanted. Views are owned by their parent widget. A process that
// makes views sets Qt::AA_ShareOpenGLContexts and builds its application object from ApplicationArguments with
// WebEngineArguments (the mappings, and no sandbox as root, where the engine would end the process otherwise),
// as modMain does; a test does the same in its own main().
class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;

    // A browser for a person, with an off-the-record profile of its own: nothing is kept on disk, and every view
    // starts without cookies.
    virtual BrowserView* createBrowserView(const WebViewTrust& trust, QWidget* parent) = 0;

    virtual AdView* createAdView(QWidget* parent) = 0;
};

#define TallivoxWebViewFactory_iid "com.tallivox.WebViewFactory/1"
Q_DECLARE_INTERFACE(WebViewFactory, TallivoxWebViewFactory_iid)
