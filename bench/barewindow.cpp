// An empty main window of the same Qt, shown as the game shows its own: the
// yardstick of scripts/measure-startup.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.showMaximized();
    return QApplication::exec();
}
