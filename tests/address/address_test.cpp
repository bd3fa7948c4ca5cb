#include "address/address.h"
#include "platform/text.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(Address, SplitAddress) {
    struct Row {
        const char* url;
        AddressParts expected; // Proto, User, Pass, Host, Port, Path
    } rows[] = {
        {"", {}},
        {"http://user@host:8080/p/q.htm", {"http", "user", "", "host", "8080", "/p/q.htm"}},
        {"http://user:secret@host:8080/p/q.htm",
         {"http", "user", "secret", "host", "8080", "/p/q.htm"}},
        {"http://host", {"http", "", "", "host", "", ""}},
        {"HTTP://Host/A?b=/c", {"HTTP", "", "", "Host", "", "/A?b=/c"}},
        {"http://u:p@host/x", {"http", "u", "p", "host", "", "/x"}}, // ":" before "@"
        {"http://a:b:c@h:81/", {"http", "a", "b:c", "h", "81", "/"}},
        {"file:///C|/dir/page.htm", {"file", "", "", "", "", "/C|/dir/page.htm"}},
        {"res:///support.htm", {"res", "", "", "", "", "/support.htm"}},
        {"/docs/a.htm", {"http", "", "", "", "", "/docs/a.htm"}}, // a path only
        {"//host:99/a", {"http", "", "", "host", "99", "/a"}},
        {"http:/abc", {"http", "", "", "", "", "/abc"}},
        {"http:x/y", {"http", "", "", "x", "", "/y"}},
        {"mailto:joe@example.com", {"mailto", "joe", "", "example.com", "", ""}},
        {"host.com:80/index.htm", {"", "", "", "host.com", "80", "/index.htm"}},
        // The host ends at the path, the query or the fragment.
        {"http://host?x=1", {"http", "", "", "host", "", "?x=1"}},
        {"http://host:81#f", {"http", "", "", "host", "81", "#f"}},
        {"http://host?a=b@evil.com/x", {"http", "", "", "host", "", "?a=b@evil.com/x"}},
        {"//host#x/y", {"http", "", "", "host", "", "#x/y"}},
        {"mailto:joe@example.com?subject=hi",
         {"mailto", "joe", "", "example.com", "", "?subject=hi"}},
    };
    for (const auto& row : rows) {
        const AddressParts got = SplitAddress(row.url);
        EXPECT_EQ(got.Proto, row.expected.Proto) << row.url;
        EXPECT_EQ(got.User, row.expected.User) << row.url;
        EXPECT_EQ(got.Pass, row.expected.Pass) << row.url;
        EXPECT_EQ(got.Host, row.expected.Host) << row.url;
        EXPECT_EQ(got.Port, row.expected.Port) << row.url;
        EXPECT_EQ(got.Path, row.expected.Path) << row.url;
    }
}

TEST(Address, SchemeAndDirectory) {
    struct Row {
        const char* url;
        const char* scheme;
        const char* directory;
    } rows[] = {
        {"HTTP://srv/a/b.htm", "http", "HTTP://srv/a/"},
        {"http://srv", "http", "http://srv/"},
        {"http://srv/", "http", "http://srv/"},
        {"http://srv/cgi?x=/y/z", "http", "http://srv/"},
        {"file:///C|/dir/page.htm", "file", "file:///C|/dir/"},
        {"res:///support.htm", "res", "res:///"},
        {"ab/x.htm", "", "ab/"},
        {"a/b.htm", "", "a/b.htm/"}, // a slash at position 2 does not count
        {"ab", "", "ab/"},
        {"/x", "http", "/x/"}, // the slash must stand after position 2
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SchemeOf(row.url), row.scheme) << row.url;
        EXPECT_EQ(DirectoryOf(row.url), row.directory) << row.url;
    }
    EXPECT_EQ(DirectoryOf("  http://srv/a/b \r\n"), "http://srv/a/");
}

TEST(Address, ResolveRelative) {
    struct Row {
        const char* base;
        const char* rel;
        const char* expected;
    } rows[] = {
        {"http://h/a/b/", "../c.htm", "http://h/a/c.htm"},
        {"http://h/a/b/", "/x.htm", "http://h/x.htm"},
        {"http://h/a/b/", "c.htm", "http://h/a/b/c.htm"},
        {"http://h/a/b", "c.htm", "http://h/a/b/c.htm"},
        {"http://h", "c.htm", "http://h/c.htm"},
        {"http://h", "/c.htm", "http://h/c.htm"},
        {"http://h/", "../x.htm", "http://h/x.htm"}, // at the root only "../" goes
        {"http://h/a/", "../../x.htm", "http://h/x.htm"},
        {"http://h/a/b/", "./c/./d.htm", "http://h/a/b/c/d.htm"},
        {"http://h/a/", "  b.htm  ", "http://h/a/b.htm"},
        {"file:///C|/dir/", "sub/p.htm", "file:///C|/dir/sub/p.htm"},
        {"file:///home/u/", "../v/a.htm", "file:///home/v/a.htm"},
        {"http://h/a/b/", "../../../../x", "http://h/x"},
        {"http://../a/", "b", "http://../a/b"}, // nothing sensible to remove
        {"http://h/a/", "./../b/././c", "http://h/b/c"},
        {"http://h/a/", "./", "http://h/a/"},
        {"http://h/a/b/", "../", "http://h/a/"},
        {"http://h/a/", "x/..", "http://h/a/x/.."},   // a final ".." without "/" stays
        {"http://h/a/", "x//../y", "http://h/a/x/y"}, // an empty segment is a segment
        // A network-path reference: the scheme of the base, the server of the reference.
        {"http://h/a/", "//cdn/x.gif", "http://cdn/x.gif"},
        {"HTTP://h/a/", " //cdn:81/./a/../x.gif ", "http://cdn:81/x.gif"},
        {"http://h/a/", "//cdn", "http://cdn/"},
        {"file:///home/u/", "//srv/share/a.htm", "file://srv/share/a.htm"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ResolveRelative(row.base, row.rel), row.expected) << row.base << " + " << row.rel;

    // A redirection's Location is resolved the same way, against the folder of
    // the address that answered.
    const struct {
        const char* current;
        const char* location;
        const char* expected;
    } locations[] = {
        {"http://h/a/b.htm", "//cdn/x.gif", "http://cdn/x.gif"},
        {"http://h/a/b.htm", "c.htm", "http://h/a/c.htm"},
        {"http://h/a/b.htm", "/c.htm", "http://h/c.htm"},
        {"http://h/a/b.htm", "http://other", "http://other/"},
        {"http://h/a/b.htm", "x.htm?u=http://y/", "http://h/a/x.htm?u=http://y/"},
    };
    for (const auto& row : locations)
        EXPECT_EQ(ResolveLocation(row.current, row.location), row.expected) << row.location;

    // Long chains of dot segments (hostile style sheets, Location values)
    // reduce in one pass.
    std::string dots;
    for (int i = 0; i < 200000; ++i)
        dots += "./";
    EXPECT_EQ(ResolveRelative("http://h/a/", dots + "x"), "http://h/a/x");
    std::string parents;
    for (int i = 0; i < 100000; ++i)
        parents += "s/";
    for (int i = 0; i < 100000; ++i)
        parents += "../";
    EXPECT_EQ(ResolveRelative("http://h/a/", parents + "x"), "http://h/a/x");
}

TEST(Address, CompleteAndClassify) {
    struct Row {
        const char* url;
        const char* completed;
    } rows[] = {
        {"srv", "http://srv/"},
        {"  srv/a.htm ", "http://srv/a.htm"},
        {"http://srv", "http://srv/"},
        {"http://srv/./a/./b", "http://srv/a/b"},
        {"res:///support.htm", "res:///support.htm"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CompleteAddress(row.url), row.completed) << row.url;

    EXPECT_TRUE(IsAbsolute("http://a/"));
    EXPECT_TRUE(IsAbsolute("MAILTO:x@y"));
    EXPECT_TRUE(IsAbsolute("res:///a"));
    EXPECT_FALSE(IsAbsolute("a/b.htm"));
    EXPECT_FALSE(IsAbsolute("/a"));

    const struct {
        const char* text;
        size_t scheme;
        bool drive;
    } starts[] = {
        {"http://a/", 4, false},  {"x-y.z+1:rest", 7, false},
        {"mailto:x@y", 6, false}, {"c:\\dir", 1, true},
        {"C:", 1, true},          {"x:80", 1, true},
        {"1:80", 0, false},       {"-a:b", 0, false},
        {"host.com", 0, false},   {"/c:/dir", 0, false},
        {"c|/dir", 0, false},     {"", 0, false},
    };
    for (const auto& row : starts) {
        EXPECT_EQ(SchemeLength(row.text), row.scheme) << row.text;
        EXPECT_EQ(IsDrivePath(row.text), row.drive) << row.text;
    }
}

TEST(Address, ExtensionsSegmentsAndPositions) {
    struct Row {
        const char* url;
        const char* extension;
        const char* lastSegment;
    } rows[] = {
        {"pic.jpeg", "jpeg", "pic.jpeg"},
        {"archive.backup", "", "archive.backup"}, // the dot is too far from the end
        {"a.htm?q=1", "htm", "a.htm?q=1"},        // neither the query nor the anchor is part of it
        {"a.zip#part", "zip", "a.zip#part"},
        {"a.exe?x=1#y.z", "exe", "a.exe?x=1#y.z"},
        {"a#b.zip", "", "a#b.zip"},
        {"a.?q", "", "a.?q"},
        {"http://h/x.tar.gz", "gz", "x.tar.gz"},
        {"http://h/dir/", "", ""},
        {"noslash", "", "noslash"},
        {".htm", "htm", ".htm"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ExtensionOf(row.url), row.extension) << row.url;
        EXPECT_EQ(LastSegmentOf(row.url), row.lastSegment) << row.url;
    }
    EXPECT_EQ(ExtensionOf("a." + std::string(300, 'x')), "");
    EXPECT_EQ(ExtensionOf("a.b?" + std::string(300, 'x')), "b");
    EXPECT_EQ(LastPos("/", "a/b/c"), 4u);
    EXPECT_EQ(LastPos("x", "abc"), 0u);
    EXPECT_EQ(LastPos("", "abc"), 0u);
}

TEST(Address, PathToAddress) {
    struct Row {
        const char* path;
        const char* address;
    } rows[] = {
        {"C:\\dir\\page.htm", "C|/dir/page.htm"}, {"/home/u/a.htm", "home/u/a.htm"},
        {"/home/u/a b.htm", "home/u/a b.htm"},    {"rel\\x.htm", "rel/x.htm"},
        {"http://host/a", "http://host/a"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(PathToAddress(row.path), row.address) << row.path;
    }
    EXPECT_EQ("file:///" + PathToAddress("/home/u/a.htm"), "file:///home/u/a.htm");
}

TEST(Address, PercentsAndLocalPaths) {
    const struct {
        std::string_view in, out;
    } decode[] = {
        {"a%20b", "a b"},   {"%41bc", "Abc"}, {"a%2", "a%2"}, {"a%zz%20", "a%zz "},
        {"a%41%42", "aAB"}, {"a%", "a%"},     {"%%41", "%A"},
    };
    for (const auto& row : decode) {
        std::string s(row.in);
        DecodePercents(s);
        EXPECT_EQ(s, row.out) << row.in;
    }
    const struct {
        std::string_view in, out;
    } paths[] = {
        {"file:///c|/dir/a%20b.htm", "c:\\dir\\a b.htm"},
        {"FILE://c:/x.htm", "c:\\x.htm"},
        {"file:///home/u/a%20b.htm", "/home/u/a b.htm"},
        {"/home/u/Page.HTM", "/home/u/Page.HTM"},
        {"page.htm", "page.htm"},
        // Local names: escapes where a name needs them, and only there.
        {"file:///tmp/caf%c3%a9.htm", "/tmp/caf%C3%A9.htm"},
        {"file:///tmp/caf\xE9.htm", "/tmp/caf%C3%A9.htm"},
        {"file:///tmp/50%.htm", "/tmp/50%25.htm"},
        {"file:///tmp/x%3Ay.htm", "/tmp/x%3Ay.htm"},
        {"file:///x%3A/y.htm", "/x%3A/y.htm"}, // an escaped ":" makes no drive
        {"file:///tmp/a%00b", "/tmp/a%00b"},
    };
    for (const auto& row : paths)
        EXPECT_EQ(AddressToPath(row.in), row.out) << row.in;
    EXPECT_EQ(ServerAddressToPath("/docs/a.htm", "/srv/root/"), "/srv/root/docs/a.htm");
    EXPECT_EQ(ServerAddressToPath("file:///docs/a.htm", "/srv/root/"), "/docs/a.htm");
}

} // namespace
} // namespace lumo
