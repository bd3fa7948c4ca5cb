#include "net/http_client.h"
#include "net/http_response_reader.h"
#include "platform/name_lookup.h"
#include "platform/socket_api.h"
#include "platform/stream.h"
#include "tests/support/cut_input.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lumo {
namespace {

using test::PumpFor;
using test::PumpUntil;
using test::ScriptedConnection;
using test::ScriptedServer;

const std::string DefaultHeaders =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
    "User-Agent: Mozilla/3.0 (compatible)\r\n";

const std::string Ok = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nok";

// Counts the ends of the client's requests.
struct DoneLog {
    explicit DoneLog(THttpClient& cli) {
        cli.OnRequestDone = [this](THttpClient*, THttpRequest rq, uint16_t error) {
            kinds.push_back(rq);
            errors.push_back(error);
        };
    }
    std::vector<THttpRequest> kinds;
    std::vector<uint16_t> errors;
};

std::string Body(const TMemoryStream& s) {
    return s.Bytes();
}

// --- pure pieces -----------------------------------------------------------

TEST(HttpClient, Base64OfCredentials) {
    const struct {
        std::string in, out;
    } rows[] = {{"", ""},
                {"a", "YQ=="},
                {"ab", "YWI="},
                {"abc", "YWJj"},
                {"user:pass", "dXNlcjpwYXNz"},
                {"Aladdin:open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
                {"\xff\xfe", "//4="}};
    for (const auto& r : rows)
        EXPECT_EQ(Base64Encode(r.in), r.out) << r.in;
}

TEST(HttpClient, DatesOfIfModifiedSince) {
    const struct {
        double date;
        std::string text;
    } rows[] = {{36526.0, "Sat, 01 Jan 2000 00:00:00"},
                {36526.5, "Sat, 01 Jan 2000 12:00:00"},
                {2.0, "Mon, 01 Jan 1900 00:00:00"},
                {45000.75, "Wed, 15 Mar 2023 18:00:00"}};
    for (const auto& r : rows)
        EXPECT_EQ(HttpDate(r.date), r.text) << r.date;
}

TEST(HttpResponseReader, StatusLines) {
    const struct {
        std::string line;
        bool ok;
        int code;
        std::string reason;
    } rows[] = {
        {"HTTP/1.0 200 OK", true, 200, "OK"},   {"HTTP/1.1 404 Not Found", true, 404, "Not Found"},
        {"HTTP/1.0 204", true, 204, ""},        {"HTTP/1.0 302 ", true, 302, ""},
        {"http/1.0 200 OK", true, 200, "OK"},   {"HTTP/1.0 abc OK", false, 0, ""},
        {"HTTP/1.0 2000 OK", false, 0, ""},     {"HTTP/1.0 20 OK", false, 0, ""},
        {"HTTP/x.y 200 OK", false, 0, ""},      {"HTTP/1.0", false, 0, ""},
        {"HTTP/1.0 099 Low", false, 0, ""},     {"HTTP/1.0 100 Continue", true, 100, "Continue"},
        {"HTTP/1.0 999 Odd", true, 999, "Odd"},
    };
    for (const auto& r : rows) {
        int code = 0;
        std::string reason;
        EXPECT_EQ(THttpResponseReader::ParseStatusLine(r.line, code, reason), r.ok) << r.line;
        if (r.ok) {
            EXPECT_EQ(code, r.code) << r.line;
            EXPECT_EQ(reason, r.reason) << r.line;
        }
    }
}

TEST(HttpResponseReader, BytesSplitAnywhereGiveTheSameResult) {
    const std::string response = "HTTP/1.0 200 OK\r\nContent-Type:text/HTML\r\n"
                                 "Content-Length: 11\r\nX-Other: y\n\r\nhello\r\nworld";
    for (size_t split = 0; split <= response.size(); ++split) {
        THttpResponseReader reader;
        std::vector<std::string> lines;
        std::string body;
        reader.OnHeaderLine = [&](const std::string& l) { lines.push_back(l); };
        reader.OnBody = [&](const char* d, size_t n) { body.append(d, n); };
        reader.Feed(response.data(), split);
        reader.Feed(response.data() + split, response.size() - split);
        EXPECT_EQ(lines.size(), 4u) << split;
        EXPECT_EQ(body, "hello\r\nworld") << split;
        EXPECT_EQ(reader.ContentType(), "text/html");
        EXPECT_EQ(reader.ContentLength(), 11);
        EXPECT_EQ(reader.Failed(), THttpResponseReader::Failure::None);
    }
}

// What a reader told of a response that ended after `bytes`.
struct ReadResponse {
    std::vector<std::string> lines;
    std::string body;
    THttpResponseReader::Failure failure;
};

ReadResponse ReadUntilTheEnd(std::string_view bytes) {
    ReadResponse read;
    THttpResponseReader reader;
    reader.OnHeaderLine = [&](const std::string& l) { read.lines.push_back(l); };
    reader.OnBody = [&](const char* d, size_t n) { read.body.append(d, n); };
    reader.Feed(bytes.data(), bytes.size());
    reader.EndOfInput();
    read.failure = reader.Failed();
    return read;
}

// A connection that ends anywhere gives the lines and the body that came
// before the end, and nothing it did not get. Only a start too short to be
// a status line is a document of its own.
TEST(HttpResponseReader, ResponsesCutAtEveryLengthGiveWhatCame) {
    const std::string responses[] = {
        "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello",
        "HTTP/1.1 200 OK\nTransfer-Encoding: chunked\n\n5\r\nhello\r\n0\r\n\r\n",
        "<HTML>no header</HTML>",
    };
    for (const std::string& whole : responses) {
        const ReadResponse all = ReadUntilTheEnd(whole);
        ASSERT_EQ(all.failure, THttpResponseReader::Failure::None) << whole;
        test::ForEachPrefix(whole, [&](std::string_view cut, size_t length) {
            const ReadResponse read = ReadUntilTheEnd(cut);
            const std::string what = std::string(cut);
            EXPECT_EQ(read.failure, THttpResponseReader::Failure::None) << what;
            ASSERT_LE(read.lines.size(), all.lines.size()) << what;
            EXPECT_TRUE(std::equal(read.lines.begin(), read.lines.end(), all.lines.begin()))
                << what;
            if (length > 0 && length < 5 && whole.starts_with("HTTP/"))
                EXPECT_EQ(read.body, cut);
            else
                EXPECT_TRUE(all.body.starts_with(read.body)) << what << " gave " << read.body;
        });
    }
}

// A header of `size` bytes in all, made of filler lines no longer than `line`.
std::string HeaderOfSize(size_t size, size_t line = 1000) {
    std::string head = "HTTP/1.0 200 OK\r\n";
    size_t needed = size - head.size() - 2; // the empty line ends it
    while (needed > 0) {
        size_t length = std::min(line, needed);
        if (needed - length > 0 && needed - length < 3) length -= 3; // room for "X:\n"
        head += "X:" + std::string(length - 3, 'a') + "\n";
        needed -= length;
    }
    return head + "\r\n";
}

THttpResponseReader::Failure ReadHeader(const std::string& header) {
    THttpResponseReader reader;
    std::string body;
    reader.OnBody = [&](const char* d, size_t n) { body.append(d, n); };
    const std::string response = header + "body";
    reader.Feed(response.data(), response.size());
    if (reader.Failed() == THttpResponseReader::Failure::None) {
        EXPECT_EQ(body, "body");
    }
    return reader.Failed();
}

TEST(HttpResponseReader, HeaderLimitsHoldToTheByte) {
    using F = THttpResponseReader::Failure;
    const size_t most = THttpResponseReader::MaxHeaderSize;
    EXPECT_EQ(HeaderOfSize(most).size(), most);
    EXPECT_EQ(ReadHeader(HeaderOfSize(most)), F::None);
    EXPECT_EQ(ReadHeader(HeaderOfSize(most + 1)), F::HeaderTooLarge);

    const size_t longest = THttpResponseReader::MaxLineLength; // its line feed included
    const std::string status = "HTTP/1.0 200 OK\r\n";
    EXPECT_EQ(ReadHeader(status + "X:" + std::string(longest - 3, 'a') + "\n\r\n"), F::None);
    EXPECT_EQ(ReadHeader(status + "X:" + std::string(longest - 2, 'a') + "\n\r\n"), F::LineTooLong);
}

// --- the request bytes -----------------------------------------------------

// The Host line of a request to a scripted server, which never listens on 80.
std::string HostLine(const ScriptedServer& s) {
    return "Host: 127.0.0.1:" + std::to_string(s.Port()) + "\r\n\r\n";
}

struct RequestCase {
    const char* name;
    std::function<void(THttpClient&, const ScriptedServer&)> setup;
    std::function<std::string(const ScriptedServer&)> expected;
    THttpRequest kind;
};

TEST(HttpClient, SendsExactlyTheseRequests) {
    static TMemoryStream postData;
    postData.Clear();
    postData.Write(std::string_view("a=1&b=2"));
    const std::vector<RequestCase> cases = {
        {"direct GET",
         [](THttpClient& c, const ScriptedServer& s) { c.URL = s.Address("/dir/page.htm"); },
         [](const ScriptedServer& s) {
             return "GET /dir/page.htm HTTP/1.0\r\n" + DefaultHeaders + HostLine(s);
         },
         httpGET},
        {"a query without a path, and a fragment",
         [](THttpClient& c, const ScriptedServer& s) {
             c.URL = "http://127.0.0.1:" + std::to_string(s.Port()) + "?q=a@b#part";
         },
         [](const ScriptedServer& s) {
             return "GET /?q=a@b HTTP/1.0\r\n" + DefaultHeaders + HostLine(s);
         },
         httpGET},
        {"through a proxy",
         [](THttpClient& c, const ScriptedServer& s) {
             c.URL = "http://host.example:81/x?q=1#f";
             c.Proxy = "127.0.0.1:" + std::to_string(s.Port());
         },
         [](const ScriptedServer&) {
             return "GET http://host.example:81/x?q=1 HTTP/1.0\r\n" + DefaultHeaders +
                    "Host: host.example:81\r\n\r\n";
         },
         httpGET},
        {"proxy port from ProxyPort, proxy credentials",
         [](THttpClient& c, const ScriptedServer& s) {
             c.URL = "http://joe:secret@host.example/";
             c.Proxy = "127.0.0.1";
             c.ProxyPort = std::to_string(s.Port());
             c.ProxyUsername = "p";
             c.ProxyPassword = "q";
         },
         [](const ScriptedServer&) {
             return "GET http://host.example/ HTTP/1.0\r\n" + DefaultHeaders +
                    "Host: host.example\r\nAuthorization: Basic am9lOnNlY3JldA==\r\n"
                    "Proxy-Authorization: Basic cDpx\r\n\r\n";
         },
         httpGET},
        {"POST with every optional line",
         [](THttpClient& c, const ScriptedServer& s) {
             c.URL = s.Address("/form.cgi");
             c.Sender = "me@example.com";
             c.Reference = "http://ref/";
             c.NoCache = true;
             c.ModifiedSince = 36526.5;
             c.Username = "user";
             c.Password = "pass";
             c.Cookie = "a=b; c=d";
             postData.Seek(0);
             c.PostStream = &postData;
         },
         [](const ScriptedServer& s) {
             return std::string(
                 "POST /form.cgi HTTP/1.0\r\nFrom: me@example.com\r\n"
                 "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
                 "Referer: http://ref/\r\n"
                 "Content-Type: application/x-www-form-urlencoded\r\n"
                 "User-Agent: Mozilla/3.0 (compatible)\r\nHost: 127.0.0.1:" +
                 std::to_string(s.Port()) +
                 "\r\n"
                 "Pragma: no-cache\r\nContent-Length: 7\r\n"
                 "If-Modified-Since: Sat, 01 Jan 2000 12:00:00 GMT\r\n"
                 "Authorization: Basic dXNlcjpwYXNz\r\nCookie: a=b; c=d\r\n\r\n"
                 "a=1&b=2");
         },
         httpPOST},
        {"HEAD, credentials in the address, spaces and controls encoded",
         [](THttpClient& c, const ScriptedServer& s) {
             c.URL = "http://u:p@127.0.0.1:" + std::to_string(s.Port()) + "/a b\x01\x7f" + "c";
             c.Accept.clear();
         },
         [](const ScriptedServer& s) {
             return "HEAD /a%20b%01%7Fc HTTP/1.0\r\nUser-Agent: Mozilla/3.0 "
                    "(compatible)\r\nHost: 127.0.0.1:" +
                    std::to_string(s.Port()) + "\r\nAuthorization: Basic dTpw\r\n\r\n";
         },
         httpHEAD},
    };
    for (const auto& tc : cases) {
        ScriptedServer server(ScriptedServer::Reply(Ok));
        THttpClient cli;
        DoneLog done(cli);
        std::vector<std::string> commands;
        cli.OnCommand = [&](THttpClient*, const std::string& s) { commands.push_back(s); };
        tc.setup(cli, server);
        if (tc.kind == httpPOST)
            cli.Post();
        else if (tc.kind == httpHEAD)
            cli.Head();
        else
            cli.Get();
        ASSERT_EQ(server.Requests().size(), 1u) << tc.name;
        EXPECT_EQ(server.Requests()[0], tc.expected(server)) << tc.name;
        EXPECT_EQ(commands.back(), "") << tc.name;
        PumpUntil([&] { return !done.errors.empty(); });
        EXPECT_EQ(done.kinds, std::vector<THttpRequest>{tc.kind}) << tc.name;
    }
}

TEST(HttpClient, RefusesHeaderValuesWithLineBreaks) {
    for (const char* bad : {"a\r\nX-Evil: 1", "a\nb", "a\rb"}) {
        ScriptedServer server(ScriptedServer::Reply(Ok));
        THttpClient cli;
        DoneLog done(cli);
        cli.URL = server.Address("/");
        cli.Cookie = bad;
        EXPECT_THROW(cli.Get(), EHttpException);
        EXPECT_EQ(cli.ReasonPhrase(), "Invalid character in request header");
        PumpUntil([&] { return !done.errors.empty(); });
        EXPECT_EQ(done.errors, std::vector<uint16_t>{httperrBadRequest});
        EXPECT_EQ(server.Connections(), 0);
    }
    THttpClient cli;
    cli.URL = "http://127.0.0.1:80/";
    cli.Agent = std::string("x\0y", 3);
    EXPECT_THROW(cli.Get(), EHttpException);
}

// --- answers -----------------------------------------------------------------

TEST(HttpClient, ResponsesWithoutStatusLineAreKeptByteForByte) {
    for (const std::string& body :
         {std::string("<html>Hi\r\nthere\n</html>\r\n"),
          std::string("plain\rtext\n\nwith: colon\r\n\r\nend"), std::string("H")}) {
        ScriptedServer server(ScriptedServer::Reply(body));
        THttpClient cli;
        TMemoryStream out;
        cli.ReceiveStream = &out;
        cli.URL = server.Address("/");
        cli.Get();
        EXPECT_EQ(Body(out), body);
        EXPECT_EQ(cli.ContentType(), "text/html");
    }
}

TEST(HttpClient, ReadsStatusHeadersAndBody) {
    ScriptedServer server(ScriptedServer::Reply(
        "HTTP/1.1 200 Fine\r\nContent-Type:Text/Plain\r\nContent-Length: 5\r\n"
        "Set-Cookie: id=7; path=/\r\n\r\nhello"));
    THttpClient cli;
    TMemoryStream out;
    std::vector<std::string> cookies, events;
    cli.OnCookie = [&](THttpClient*, const std::string& v, bool& accept) {
        EXPECT_TRUE(accept);
        cookies.push_back(v);
    };
    cli.OnHeaderBegin = [&](THttpClient*) { events.push_back("header begin"); };
    cli.OnHeaderEnd = [&](THttpClient* c) { events.push_back("header end: " + c->LastLine()); };
    cli.OnDocBegin = [&](THttpClient*) { events.push_back("doc begin"); };
    cli.OnDocEnd = [&](THttpClient*) { events.push_back("doc end"); };
    cli.ReceiveStream = &out;
    cli.URL = server.Address("/dir/search.exe?x=1");
    cli.Get();
    EXPECT_EQ(cli.StatusCode(), 200);
    EXPECT_EQ(cli.ReasonPhrase(), "Fine");
    EXPECT_EQ(cli.ContentType(), "text/plain");
    EXPECT_EQ(cli.ContentLength(), 5);
    EXPECT_EQ(cli.ReceivedBytes(), 5);
    EXPECT_EQ(cli.DocName(), "search.exe");
    EXPECT_EQ(Body(out), "hello");
    EXPECT_EQ(cookies, std::vector<std::string>{"id=7; path=/"});
    EXPECT_EQ(cli.RcvdHeader().size(), 4u);
    EXPECT_EQ(cli.LastLine(), "hello");
    EXPECT_EQ(events,
              (std::vector<std::string>{"header begin", "header end: Set-Cookie: id=7; path=/",
                                        "doc begin", "doc end"}));

    // HTML from an .exe gets an .htm name.
    ScriptedServer html(
        ScriptedServer::Reply("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nx"));
    cli.URL = html.Address("/cgi/search.EXE?q=1");
    cli.Get();
    EXPECT_EQ(cli.DocName(), "search.htm");
}

TEST(HttpClient, ReadsABodyInChunksThatArriveSplitAcrossReads) {
    const std::string big(70000, 'b'); // larger than one read of the reader
    ScriptedServer server([&](ScriptedConnection& c) {
        c.ReadRequest();
        c.Send("HTTP/1.0 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n"
               "5\r\nhel");
        c.Sleep(50);
        c.Send("lo\r\n1");
        c.Sleep(50);
        c.Send("1170\r\n" + big + "\r\n0\r\nX-Trailer: 1\r\n\r\n");
    });
    THttpClient cli;
    TMemoryStream out;
    cli.ReceiveStream = &out;
    cli.URL = server.Address("/");
    cli.Get();
    EXPECT_EQ(Body(out), "hello" + big);
    EXPECT_EQ(cli.ContentLength(), -1); // the chunks carry the length
}

struct FailureCase {
    const char* name;
    ScriptedServer::Script script;
    std::vector<uint16_t> errors; // any of these
    std::string reason;           // contained in the reason phrase
};

TEST(HttpClient, MisbehavingServersEndInErrors) {
    const std::vector<FailureCase> cases = {
        {"header line over 8 KiB",
         ScriptedServer::Reply("HTTP/1.0 200 OK\r\nX-Long: " + std::string(9000, 'a') + "\r\n\r\n"),
         {httperrLineTooLong},
         "HTTP line too long"},
        {"endless header",
         [](ScriptedConnection& c) {
             c.ReadRequest();
             c.Send("HTTP/1.0 200 OK\r\n");
             for (int i = 0; i < 20000 && !c.Stopping(); ++i)
                 c.Send("X-More: yes\r\n");
         },
         {httperrHeaderTooLarge},
         "HTTP header too large"},
        {"bad status line",
         ScriptedServer::Reply("HTTP/1.0 2x0 OK\r\n\r\nbody"),
         {httperrBadStatusLine},
         "Invalid HTTP status line"},
        {"length not a number",
         ScriptedServer::Reply("HTTP/1.0 200 OK\r\nContent-Length: 12abc\r\n\r\nbody"),
         {httperrBadContentLength},
         "Invalid Content-Length"},
        {"length overflowing",
         ScriptedServer::Reply("HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nb"),
         {httperrBadContentLength},
         "Invalid Content-Length"},
        {"negative length",
         ScriptedServer::Reply("HTTP/1.0 200 OK\r\nContent-Length: -1\r\n\r\nb"),
         {httperrBadContentLength},
         "Invalid Content-Length"},
        {"short body",
         ScriptedServer::Reply("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n" +
                               std::string(50, 'x')),
         {httperrIncomplete},
         "before the whole document"},
        {"body one byte short",
         ScriptedServer::Reply("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n" +
                               std::string(99, 'x')),
         {httperrIncomplete},
         "before the whole document"},
        {"reset in the middle of the body",
         [](ScriptedConnection& c) {
             c.ReadRequest();
             c.Send("HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(1000, 'x'));
             c.Sleep(100);
             c.Reset();
         },
         {WSAECONNRESET, httperrIncomplete},
         ""},
        {"malformed chunk size",
         ScriptedServer::Reply("HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                               "5\r\nhello\r\nzz\r\nworld\r\n0\r\n\r\n"),
         {httperrBadChunk},
         "Invalid chunk"},
        {"cut in the middle of a chunk",
         ScriptedServer::Reply("HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                               "5\r\nhello\r\n10\r\nwor"),
         {httperrIncomplete},
         "before the whole document"},
        {"closed without an answer",
         [](ScriptedConnection& c) { c.ReadRequest(); },
         {httperrIncomplete},
         "without a response"},
        {"closed inside the header",
         ScriptedServer::Reply("HTTP/1.0 200 OK\r\nContent-"),
         {httperrIncomplete},
         "before the end of the header"},
        {"silent",
         [](ScriptedConnection& c) {
             c.ReadRequest();
             c.WaitForPeerClose(5000);
         },
         {WSAETIMEDOUT},
         "Connection timed out (Error #10060)"},
    };
    for (const auto& tc : cases) {
        ScriptedServer server(tc.script);
        THttpClient cli;
        DoneLog done(cli);
        TMemoryStream out;
        cli.ReceiveStream = &out;
        cli.IdleTimeout = 1000;
        cli.URL = server.Address("/");
        try {
            cli.Get();
            ADD_FAILURE() << tc.name << ": no exception";
        } catch (const EHttpException& e) {
            EXPECT_NE(std::string(e.what()).find(tc.reason), std::string::npos)
                << tc.name << ": " << e.what();
            EXPECT_EQ(e.ErrorCode, 404) << tc.name;
        }
        PumpUntil([&] { return !done.errors.empty(); });
        PumpFor(20);
        ASSERT_EQ(done.errors.size(), 1u) << tc.name;
        EXPECT_NE(std::find(tc.errors.begin(), tc.errors.end(), done.errors[0]), tc.errors.end())
            << tc.name << ": error " << done.errors[0];
        EXPECT_EQ(cli.State(), hsReady);
    }
}

// A proxy's answer to CONNECT may run to 8192 bytes before its blank line.
TEST(HttpClient, AProxysTunnelAnswerHolds8192BytesBeforeItsBlankLine) {
    const auto tunnel = [](size_t bytes, bool blankLine) -> std::string {
        ScriptedServer proxy([=](ScriptedConnection& c) {
            c.ReadRequest();
            c.Send(std::string(bytes, 'x'));
            c.Sleep(100); // read before the blank line comes
            if (blankLine) c.Send("\r\n\r\n");
            c.WaitForPeerClose(2000);
        });
        THttpClient cli;
        TMemoryStream out;
        cli.ReceiveStream = &out;
        cli.Proxy = "127.0.0.1:" + std::to_string(proxy.Port());
        cli.URL = "https://host.example/";
        try {
            cli.Get();
            return "fetched";
        } catch (const EHttpException& e) {
            return e.what();
        }
    };
    EXPECT_NE(tunnel(8192, true).find("Invalid HTTP status line"), std::string::npos);
    EXPECT_NE(tunnel(8193, false).find("HTTP header too large"), std::string::npos);
}

TEST(HttpClient, RefusalsRaiseWithTheReasonAndEndAsyncFetchesWithAnError) {
    ScriptedServer server(ScriptedServer::Reply(
        "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n\r\n<h1>gone</h1>"));
    THttpClient cli;
    DoneLog done(cli);
    TMemoryStream out;
    cli.ReceiveStream = &out;
    cli.URL = server.Address("/missing.htm");
    try {
        cli.Get();
        ADD_FAILURE() << "no exception";
    } catch (const EHttpException& e) {
        EXPECT_STREQ(e.what(), "Not Found");
        EXPECT_EQ(e.ErrorCode, 404);
    }
    EXPECT_EQ(Body(out), "");
    cli.GetAsync();
    PumpUntil([&] { return done.errors.size() == 2; });
    EXPECT_EQ(done.errors, (std::vector<uint16_t>{404, 404}));
}

TEST(HttpClient, AddressesThatCannotBeReachedFail) {
    const int closed = [] {
        ScriptedServer gone(ScriptedServer::Reply(""));
        return gone.Port();
    }();
    const struct {
        std::string url;
        const char* reason;
        uint16_t error;
    } rows[] = {
        {"http://127.0.0.1:" + std::to_string(closed) + "/", "Connection refused (Error #10061)",
         WSAECONNREFUSED},
        {"http://127.0.0.1:65536/", "Invalid port", httperrBadRequest},
        {"http://127.0.0.1:99999999999/", "Invalid port", httperrBadRequest},
        {"http://127.0.0.1:0/", "Invalid port", httperrBadRequest},
        {"http://127.0.0.1:8x/", "Invalid port", httperrBadRequest},
    };
    for (const auto& row : rows) {
        THttpClient cli;
        DoneLog done(cli);
        cli.URL = row.url;
        EXPECT_THROW(cli.Get(), EHttpException) << row.url;
        EXPECT_EQ(cli.StatusCode(), 404) << row.url;
        EXPECT_NE(cli.ReasonPhrase().find(row.reason), std::string::npos) << row.url;
        PumpUntil([&] { return !done.errors.empty(); });
        EXPECT_EQ(done.errors, std::vector<uint16_t>{row.error}) << row.url;
    }
}

// --- redirections ------------------------------------------------------------

// Answers "/go?n" with a redirection to target; everything else with its path as the body.
ScriptedServer::Script Redirector(std::string location) {
    return [location](ScriptedConnection& c) {
        const std::string request = c.ReadRequest();
        const std::string line = request.substr(0, request.find("\r\n"));
        if (line.find("/go") != std::string::npos)
            c.Send("HTTP/1.0 302 Found\r\nLocation: " + location + "\r\n\r\nmoved");
        else
            c.Send("HTTP/1.0 200 OK\r\n\r\n" + line);
    };
}

TEST(HttpClient, FollowsRedirections) {
    const struct {
        std::string from, location, line;
    } rows[] = {
        {"/go", "/other.htm", "GET /other.htm HTTP/1.0"},
        {"/dir/go", "other.htm", "GET /dir/other.htm HTTP/1.0"},
        {"/dir/sub/go", "../up.htm", "GET /dir/up.htm HTTP/1.0"},
        {"/go", "  /spaced.htm  ", "GET /spaced.htm HTTP/1.0"},
        {"/dir/go?a=b/c", "x.htm?u=http://y/", "GET /dir/x.htm?u=http://y/ HTTP/1.0"},
    };
    for (const auto& r : rows) {
        ScriptedServer server(Redirector(r.location));
        THttpClient cli;
        TMemoryStream out;
        int moves = 0;
        cli.OnLocationChange = [&](THttpClient*) { ++moves; };
        cli.ReceiveStream = &out;
        cli.URL = server.Address(r.from);
        cli.Get();
        EXPECT_EQ(Body(out), r.line) << r.location;
        EXPECT_EQ(moves, 1);
        EXPECT_EQ(cli.Location(), server.Address(r.line.substr(4, r.line.size() - 13)));
    }
}

TEST(HttpClient, RedirectionsToAnotherServerDropCredentialsAndCookies) {
    ScriptedServer target(Redirector("unused"));
    const std::string targetRoot = "http://127.0.0.1:" + std::to_string(target.Port());
    for (const std::string& location : {targetRoot, targetRoot + "/page.htm"}) {
        ScriptedServer first(Redirector(location));
        THttpClient cli;
        TMemoryStream out;
        cli.ReceiveStream = &out;
        cli.URL = "http://user:pw@127.0.0.1:" + std::to_string(first.Port()) + "/go";
        cli.Cookie = "secret=1";
        cli.Get();
        const auto seen = target.Requests();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().find("Authorization"), std::string::npos) << seen.back();
        EXPECT_EQ(seen.back().find("Cookie"), std::string::npos) << seen.back();
        EXPECT_EQ(Body(out), location == targetRoot ? "GET / HTTP/1.0" : "GET /page.htm HTTP/1.0");
        EXPECT_NE(first.Requests()[0].find("Cookie: secret=1"), std::string::npos);
    }
    // The same server keeps them.
    ScriptedServer same(Redirector("/next.htm"));
    THttpClient cli;
    cli.URL = "http://user:pw@127.0.0.1:" + std::to_string(same.Port()) + "/go";
    cli.Cookie = "secret=1";
    cli.Get();
    ASSERT_EQ(same.Requests().size(), 2u);
    EXPECT_NE(same.Requests()[1].find("Authorization: Basic dXNlcjpwdw=="), std::string::npos);
    EXPECT_NE(same.Requests()[1].find("Cookie: secret=1"), std::string::npos);
}

TEST(HttpClient, ARedirectedPostBecomesAGet) {
    ScriptedServer server(Redirector("/answer.htm"));
    THttpClient cli;
    TMemoryStream post, out;
    post.Write(std::string_view("q=1"));
    post.Seek(0);
    cli.PostStream = &post;
    cli.ReceiveStream = &out;
    cli.URL = server.Address("/go");
    cli.Post();
    EXPECT_EQ(Body(out), "GET /answer.htm HTTP/1.0");
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].find("Content-Length"), std::string::npos);
}

TEST(HttpClient, RedirectionsThatCannotBeFollowedFail) {
    const struct {
        std::string location;
        uint16_t error;
        std::string reason;
        int requests;
    } rows[] = {
        {"/go", httperrTooManyRedirects, "Too many redirections", THttpClient::MaxRedirections + 1},
        {"gopher://127.0.0.1/", httperrUnsupportedProtocol, "Unsupported protocol", 1},
        {"ftp://127.0.0.1/x", httperrUnsupportedProtocol, "Unsupported protocol", 1},
        {"http://127.0.0.1:70000/", httperrBadRequest, "Invalid port: 70000", 1},
        {std::string("http://a\0b/", 11), httperrBadRequest, "Invalid character in request header",
         1},
    };
    for (const auto& r : rows) {
        ScriptedServer server(Redirector(r.location));
        THttpClient cli;
        DoneLog done(cli);
        cli.URL = server.Address("/go");
        EXPECT_THROW(cli.Get(), EHttpException) << r.location;
        EXPECT_EQ(cli.ReasonPhrase(), r.reason);
        EXPECT_EQ(static_cast<int>(server.Requests().size()), r.requests);
        PumpUntil([&] { return !done.errors.empty(); });
        EXPECT_EQ(done.errors, std::vector<uint16_t>{r.error}) << r.location;
    }
}

// --- name look-up ------------------------------------------------------------

class FakeResolver {
public:
    explicit FakeResolver(int delayMs = 0) {
        SetHostResolver([delayMs](const std::string& name) {
            if (delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            LookupResult r;
            if (name == "site.test")
                r.addresses = {"127.0.0.1"};
            else
                r.error = WSAHOST_NOT_FOUND;
            return r;
        });
    }
    ~FakeResolver() { SetHostResolver(nullptr); }
};

TEST(HttpClient, NamesAreLookedUpAndFailuresReported) {
    FakeResolver resolver;
    ScriptedServer server(ScriptedServer::Reply(Ok));
    THttpClient cli;
    DoneLog done(cli);
    cli.URL = "http://site.test:" + std::to_string(server.Port()) + "/a.htm";
    cli.Get();
    EXPECT_NE(
        server.Requests().at(0).find("Host: site.test:" + std::to_string(server.Port()) + "\r\n"),
        std::string::npos);
    cli.URL = "http://nowhere.test/";
    EXPECT_THROW(cli.Get(), EHttpException);
    EXPECT_EQ(cli.ReasonPhrase(), "can't resolve hostname to IP address");
    PumpUntil([&] { return done.errors.size() == 2; });
    EXPECT_EQ(done.errors, (std::vector<uint16_t>{0, WSAHOST_NOT_FOUND}));
}

// --- abort -------------------------------------------------------------------

TEST(HttpClient, AbortDuringLookUpEndsOnceAndNeverConnects) {
    FakeResolver resolver(150);
    ScriptedServer server(ScriptedServer::Reply(Ok));
    THttpClient cli;
    DoneLog done(cli);
    cli.URL = "http://site.test:" + std::to_string(server.Port()) + "/";
    cli.GetAsync();
    EXPECT_EQ(cli.State(), hsResolving);
    cli.Abort();
    EXPECT_EQ(cli.State(), hsReady);
    EXPECT_EQ(cli.ReasonPhrase(), "Connection aborted on request");
    PumpFor(400);
    EXPECT_EQ(done.errors, std::vector<uint16_t>{httperrAborted});
    EXPECT_EQ(server.Connections(), 0);
}

TEST(HttpClient, AbortAfterARedirectionNeverReconnects) {
    ScriptedServer server(Redirector("/next.htm"));
    THttpClient cli;
    DoneLog done(cli);
    // Queued before the client posts its reconnection, so that message is stale when it arrives.
    cli.OnLocationChange = [](THttpClient* c) { PostTask([c] { c->Abort(); }); };
    cli.URL = server.Address("/go");
    cli.GetAsync();
    ASSERT_TRUE(PumpUntil([&] { return !done.errors.empty(); }));
    PumpFor(100);
    EXPECT_EQ(done.errors, std::vector<uint16_t>{httperrAborted});
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_EQ(cli.State(), hsReady);
}

TEST(HttpClient, AbortOfASlowDripLeavesTheClientReusable) {
    ScriptedServer drip([](ScriptedConnection& c) {
        c.ReadRequest();
        c.Send("HTTP/1.0 200 OK\r\n\r\n");
        for (int i = 0; i < 200 && !c.Stopping(); ++i) {
            c.Send("x");
            c.Sleep(20);
        }
    });
    ScriptedServer good(ScriptedServer::Reply(Ok));
    THttpClient cli;
    DoneLog done(cli);
    int chunks = 0;
    cli.OnDocData = [&](THttpClient*, const char*, int) { ++chunks; };
    cli.URL = drip.Address("/");
    cli.GetAsync();
    ASSERT_TRUE(PumpUntil([&] { return chunks >= 3; }));
    cli.Abort();
    EXPECT_EQ(cli.State(), hsReady);
    TMemoryStream out;
    cli.ReceiveStream = &out;
    cli.URL = good.Address("/");
    cli.Get();
    EXPECT_EQ(Body(out), "ok");
    PumpUntil([&] { return done.errors.size() == 2; });
    PumpFor(50);
    EXPECT_EQ(done.errors, (std::vector<uint16_t>{httperrAborted, 0}));
}

TEST(HttpClient, AbortInEveryStateEndsEachRequestOnce) {
    ScriptedServer server([](ScriptedConnection& c) {
        c.ReadRequest();
        c.Send("HTTP/1.0 200 OK\r\nContent-Length: 4\r\n");
        c.Sleep(30);
        c.Send("\r\nbo");
        c.Sleep(30);
        c.Send("dy");
    });
    for (THttpClientState at : {hsConnecting, hsAwaitingHeader, hsReceivingBody, hsReady}) {
        THttpClient cli;
        DoneLog done(cli);
        bool aborted = false;
        cli.OnStateChange = [&](THttpClient* c) {
            if (c->State() == at && !aborted) {
                aborted = true;
                PostTask([c] { c->Abort(); });
            }
        };
        cli.URL = server.Address("/");
        cli.GetAsync();
        PumpUntil([&] { return !done.errors.empty(); });
        PumpFor(100);
        EXPECT_EQ(done.errors.size(), 1u) << at;
        EXPECT_EQ(cli.State(), hsReady);
    }
}

TEST(HttpClient, BusyAndNothingToPost) {
    THttpClient cli;
    try {
        cli.Post();
        ADD_FAILURE();
    } catch (const EHttpException& e) {
        EXPECT_STREQ(e.what(), "HTTP component has nothing to post");
        EXPECT_EQ(e.ErrorCode, httperrNoData);
    }
    ScriptedServer server(ScriptedServer::Reply(Ok));
    cli.URL = server.Address("/");
    cli.GetAsync();
    try {
        cli.GetAsync();
        ADD_FAILURE();
    } catch (const EHttpException& e) {
        EXPECT_STREQ(e.what(), "HTTP component is busy");
        EXPECT_EQ(e.ErrorCode, httperrBusy);
    }
    PumpUntil([&] { return cli.State() == hsReady; });
}

TEST(HttpClient, TenFetchesAtOnceEachFreedInItsOwnRequestDone) {
    ScriptedServer server([](ScriptedConnection& c) {
        const std::string request = c.ReadRequest();
        c.Sleep(10);
        c.Send("HTTP/1.0 200 OK\r\n\r\n" + request.substr(0, request.find(' ', 4)));
    });
    std::vector<std::unique_ptr<THttpClient>> clients(10);
    std::vector<std::unique_ptr<TMemoryStream>> bodies(10);
    std::vector<std::string> results(10);
    int finished = 0;
    for (size_t i = 0; i < clients.size(); ++i) {
        clients[i] = std::make_unique<THttpClient>();
        bodies[i] = std::make_unique<TMemoryStream>();
        clients[i]->ReceiveStream = bodies[i].get();
        clients[i]->URL = server.Address("/image" + std::to_string(i) + ".gif");
        clients[i]->OnRequestDone = [&, i](THttpClient*, THttpRequest, uint16_t error) {
            EXPECT_EQ(error, 0);
            results[i] = bodies[i]->Bytes();
            clients[i].reset();
            ++finished;
        };
        clients[i]->GetAsync();
    }
    ASSERT_TRUE(PumpUntil([&] { return finished == 10; }));
    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i], "GET /image" + std::to_string(i) + ".gif");
}

} // namespace
} // namespace lumo
