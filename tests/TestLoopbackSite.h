#pragma once

// A small web server on 127.0.0.1 for the tests that download: it serves
// files, answers a path with canned bytes (and may hold the connection open
// after them), and any other path is a 404.

#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

/// A complete response with a Content-Length, announcing that the connection
/// closes after it.
inline QByteArray HttpResponse(int status, const QByteArray &body, const QByteArray &headers = {})
{
  return "HTTP/1.1 " + QByteArray::number(status) + " Canned\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

/// A web site on 127.0.0.1.
class TLoopbackSite
{
public:
  TLoopbackSite()
  {
    QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] { Accept(); });
  }

  bool Start() { return FServer.listen(QHostAddress::LocalHost); }
  /// "http://127.0.0.1:<port>/".
  QString Base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(FServer.serverPort()); }

  /// The path answers 200 with this body.
  void Serve(const QByteArray &path, const QByteArray &body) { Answer(path, HttpResponse(200, body)); }
  /// The path answers with these bytes as they are; the connection then
  /// closes, or stays open with `holdOpen`.
  void Answer(const QByteArray &path, const QByteArray &response, bool holdOpen = false)
  {
    FRoutes.insert(path, {response, holdOpen});
  }
  /// The connection is held open without a byte of answer.
  void Stall(const QByteArray &path) { Answer(path, QByteArray(), true); }

  /// The path of every request received, as sent.
  QList<QByteArray> Paths;
  /// The head of every request received, in order.
  QList<QByteArray> Requests;
  /// Whether the hourglass was up when each request arrived.
  QList<bool> WaitCursorShown;

private:
  void Accept()
  {
    while (QTcpSocket *socket = FServer.nextPendingConnection()) {
      auto buffer = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
          return;
        const QByteArray head = buffer->left(end);
        buffer->clear();
        Requests << head;
        const QCursor *cursor = QGuiApplication::overrideCursor();
        WaitCursorShown << (cursor && cursor->shape() == Qt::WaitCursor);
        const QByteArray path = head.left(head.indexOf("\r\n")).split(' ').value(1);
        Paths << path;
        const TRoute route = FRoutes.value(path, {HttpResponse(404, "<html>404 Not Found</html>"), false});
        socket->write(route.Bytes);
        if (!route.HoldOpen)
          socket->disconnectFromHost();
      });
    }
  }

  struct TRoute
  {
    QByteArray Bytes;
    bool HoldOpen = false;
  };
  QTcpServer FServer;
  QHash<QByteArray, TRoute> FRoutes;
};
