#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <cstdio>

bool InstallQtFrenchTranslations() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    // One translator per application: installing it twice (a test program,
    // then the start-up) would only stack duplicates. It dies with its
    // application, and the guard with it.
    static QPointer<QTranslator> translator;
    if (translator) return true;
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    auto* candidate = new QTranslator(app);
    if (!candidate->load(QStringLiteral("qtbase_fr"), folder) ||
        !QCoreApplication::installTranslator(candidate)) {
        std::fprintf(stderr, "kestrane: Qt's French translations not found in %s\n",
                     folder.toUtf8().constData());
        delete candidate;
        return false;
    }
    translator = candidate;
    return true;
}
