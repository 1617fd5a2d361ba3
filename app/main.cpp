#include "mainwindow.h"
#include "messagehandler.h"
#include "startup.h"

#include <QApplication>
#include <QFile>

#include <memory>

int main(int argc, char *argv[])
{
    qInstallMessageHandler(silentMessageHandler);
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    auto app = std::make_unique<QApplication>(argc, argv);
    auto styleSheet = std::make_unique<QFile>();
    configureApplication(*app, *styleSheet);

    auto window = std::make_unique<MainWindow>();
    window->showMaximized();
    const int nResult = QApplication::exec();

    // The window goes before the style sheet and the application object.
    window.reset();
    styleSheet.reset();
    app.reset();
    return nResult;
}
