#pragma once

#include <QMainWindow>

namespace quillory {

class Form1;

/// The top-level window: the menu bar above Form1 and the status line below it. At its first size
/// the form's client area keeps its layout to the pixel (the window is larger by the two bars'
/// heights); made larger, the form's lists take the room. The form stays its creator's; it must
/// outlive this.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Form1& form);
    ~MainWindow() override;

    Form1& form() { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Form1& m_form;
};

} // namespace quillory
