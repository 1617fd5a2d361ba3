#ifndef NUMBRAVA_STARTUP_H
#define NUMBRAVA_STARTUP_H

class QApplication;
class QFile;

// Gives a fresh application object the program's locale, identity, icon and
// style sheet. The style-sheet file stays open for as long as `styleSheet`
// lives; a missing style sheet leaves the default look.
void configureApplication(QApplication &app, QFile &styleSheet);

#endif // NUMBRAVA_STARTUP_H
