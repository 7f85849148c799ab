#pragma once
// Edits the MID by which the unit names itself on CAN and J1587.
#include "app/setuprules/SetupRules.h"

#include <QDialog>

class Number;
class XelObject;
class QPushButton;

class frmCANSettings : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMin = setuprules::kMIDNumber.min;
    static constexpr int kMax = setuprules::kMIDNumber.max;

    explicit frmCANSettings(QWidget* parent = nullptr);
    void SetXelObject(XelObject* setup);
    ::XelObject* XelObject() const { return m_setup; }

private:
    void OnOK();

    ::XelObject* m_setup = nullptr;
    Number* numCANUARTNumber = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
