#pragma once

// A small web server on 127.0.0.1 for the tests that download: it serves
// files, answers a path with canned bytes (and may hold the connection open
// after them) or trickles them out slowly, and any other path is a 404.

#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

/// A complete response with a Content-Length, announcing that the connection
/// closes after it.
inline QByteArray HttpResponse(int status, const QByteArray &body, const QByteArray &headers = {})
{
  return "HTTP/1.1 " + QByteArray::number(status) + " Canned\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

/// A 200 response that does not announce its length: the body comes in
/// chunks of at most 4 KiB, and the connection closes after it.
inline QByteArray ChunkedResponse(const QByteArray &body)
{
  QByteArray response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  for (qsizetype at = 0; at < body.size(); at += 4096) {
    const QByteArray chunk = body.mid(at, 4096);
    response += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
  }
  return response + "0\r\n\r\n";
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
  /// The path answers with these bytes slowly: the head (up to the empty
  /// line) at once, then the body one byte every `intervalMs` milliseconds;
  /// the connection is held open after the last byte.
  void Trickle(const QByteArray &path, const QByteArray &response, int intervalMs)
  {
    FRoutes.insert(path, {response, true, intervalMs});
  }

  /// The path of every request received, as sent.
  QList<QByteArray> Paths;
  /// The head of every request received, in order.
  QList<QByteArray> Requests;
  /// Whether the hourglass was up when each request arrived.
  QList<bool> WaitCursorShown;
  /// The paths whose client hung up before the trickled answer was all sent.
  QList<QByteArray> HungUp;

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
        if (route.IntervalMs > 0) {
          TrickleOut(socket, path, route);
          return;
        }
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
    int IntervalMs = 0;
  };

  void TrickleOut(QTcpSocket *socket, const QByteArray &path, const TRoute &route)
  {
    const qsizetype headEnd = route.Bytes.indexOf("\r\n\r\n");
    const qsizetype head = headEnd < 0 ? 0 : headEnd + 4;
    socket->write(route.Bytes.left(head));
    auto rest = std::make_shared<QByteArray>(route.Bytes.mid(head));
    auto *timer = new QTimer(socket);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, rest] {
      if (rest->isEmpty())
        return;
      socket->write(rest->left(1));
      rest->remove(0, 1);
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, path, rest] {
      if (!rest->isEmpty())
        HungUp << path;
    });
    timer->start(route.IntervalMs);
  }
  QTcpServer FServer;
  QHash<QByteArray, TRoute> FRoutes;
};
