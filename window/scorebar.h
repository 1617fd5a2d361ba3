#ifndef NUMBRAVA_SCOREBAR_H
#define NUMBRAVA_SCOREBAR_H

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSpacerItem;

// The strip above the board with the score and the best score of the board
// size being played. A passive view: the main window writes the numbers and
// reads them back when it saves.
class ScoreBar : public QWidget
{
    Q_OBJECT

public:
    explicit ScoreBar(QWidget *parent = nullptr);

    QLineEdit *lineEditScore() const { return m_pLineEditScore; }
    QLineEdit *lineEditBest() const { return m_pLineEditBest; }

private:
    QHBoxLayout *m_pLayout;
    QSpacerItem *m_pSpacerMiddle;
    QLabel *m_pLabelScore;
    QLineEdit *m_pLineEditScore;
    QLabel *m_pLabelBest;
    QLineEdit *m_pLineEditBest;
    QSpacerItem *m_pSpacerRight;
};

#endif // NUMBRAVA_SCOREBAR_H
