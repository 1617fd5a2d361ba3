// The Windows GUI entry point: hands main() the command line split and
// converted the way the system does it for the ANSI code page.
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shellapi.h>

int main(int argc, char *argv[]);

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int argc = 0;
    LPWSTR *wideArgv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!wideArgv)
        return -1;

    char **argv = new char *[argc + 1];
    for (int i = 0; i < argc; ++i) {
        const int nBytes =
            WideCharToMultiByte(CP_ACP, 0, wideArgv[i], -1, nullptr, 0, nullptr, nullptr);
        argv[i] = new char[nBytes];
        WideCharToMultiByte(CP_ACP, 0, wideArgv[i], -1, argv[i], nBytes, nullptr, nullptr);
    }
    argv[argc] = nullptr;
    LocalFree(wideArgv);

    const int nResult = main(argc, argv);

    for (int i = 0; argv[i]; ++i)
        delete[] argv[i];
    delete[] argv;
    return nResult;
}
#endif
