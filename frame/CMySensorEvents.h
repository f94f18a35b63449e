// The main frame's sink of its compass's readings.
#pragma once

#include <QObject>

class CMainFrame;
class QCompass;

class CMySensorEvents : public QObject {
public:
    explicit CMySensorEvents(CMainFrame& frame) : m_frame(frame) {}
    // Listens to the sensor's readings (none: to nothing).
    void Attach(QCompass* sensor);
    // A new reading: handed to the frame on the interface thread, since a
    // backend may deliver on a thread of its own.
    void OnDataUpdated();

private:
    CMainFrame& m_frame;
    QCompass* m_pSensor = nullptr;
    QMetaObject::Connection m_connection;
};
