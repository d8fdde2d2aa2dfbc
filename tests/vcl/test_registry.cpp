// The class registry's registrations that a module can withdraw, and the package information text.
#include <gtest/gtest.h>

#include <algorithm>

#include "vcl/Classes.h"
#include "vcl/PackageInfo.h"

namespace {

// Two class records whose names differ only in case go in and out of the registry, and short texts
// go through the package parser. The registry test works by nested scopes: the end of a scope
// destroys its tokens and so withdraws their registrations, and the record FindClass returns is
// compared by address. Its permanent registration has to come last, since the checks before it
// expect the name to become unknown again. The parser tests look at the parsed fields for good
// text and at the exception for bad text.
const TClassInfo& First() {
    static const TClassInfo info = TClassBuilder<TComponent>("TRegistryProbe", TComponent::StaticClass()).Build();
    return info;
}
const TClassInfo& Second() {  // another class of the same name, as a second module would bring
    static const TClassInfo info = TClassBuilder<TComponent>("tregistryprobe", TComponent::StaticClass()).Build();
    return info;
}

TEST(ClassRegistration, LiveRegistrationsAreFoundLatestFirstAndWithdrawnWithTheirToken) {
    EXPECT_EQ(FindClass("TRegistryProbe"), nullptr);
    {
        TClassRegistration first({&First()});
        EXPECT_EQ(FindClass("tREGISTRYprobe"), &First());
        {
            TClassRegistration second({&Second()});
            EXPECT_EQ(FindClass("TRegistryProbe"), &Second());
            // Locals die in reverse order, so this token goes before second, and first outlives
            // both. If its end withdrew First altogether instead of one registration, the lookup
            // after this scope would find nothing.
            TClassRegistration again({&First()});  // the same class twice: each token owns one
            EXPECT_EQ(FindClass("TRegistryProbe"), &First());
        }
        EXPECT_EQ(FindClass("TRegistryProbe"), &First());
    }
    EXPECT_EQ(FindClass("TRegistryProbe"), nullptr);
    // For an unknown name FindClass returns null, while GetClass raises.
    EXPECT_THROW(GetClass("TRegistryProbe"), EClassNotFound);

    RegisterClass(Second());  // for the process's life, made once however often asked
    RegisterClass(Second());
    {
        // This token is gone at the closing brace, so the lookup below sees what its withdrawal
        // left behind.
        TClassRegistration token({&Second()});
    }
    EXPECT_EQ(FindClass("TRegistryProbe"), &Second()) << "a token leaves the permanent registration";
    const std::vector<const TClassInfo*> all = RegisteredClasses();
    EXPECT_EQ(std::count(all.begin(), all.end(), &Second()), 1);
}

// The length is passed along with the pointer, so the parser does not depend on a terminating NUL.
TPackageInfo Parse(const std::string& Text) { return ParsePackageInfo(Text.data(), Text.size()); }

TEST(PackageInfo, ReadsFlagsRequirementsAndUnits) {
    // The text mixes in CRLF line ends, a double space and a tab between unit names, and a blank
    // last line; none of them may end up in a name or add an empty unit.
    TPackageInfo info = Parse("package-info 1\r\nflags package design-only\r\nrequires vcl 1\r\nrequires rtl 12\r\n"
                              "contains A  B\tC_2\r\n\r\n");
    EXPECT_TRUE(info.DesignOnly);
    EXPECT_FALSE(info.RunOnly);
    // An ASSERT, because the lines below index the second element.
    ASSERT_EQ(info.Requires.size(), 2u);
    EXPECT_EQ(info.Requires[1].Name, "rtl");
    EXPECT_EQ(info.Requires[1].Version, 12);
    EXPECT_EQ(info.Contains, (std::vector<std::string>{"A", "B", "C_2"}));
    EXPECT_EQ(Parse(std::string("package-info 1\nflags package\ncontains A\n\0\0", 40)).Contains.size(), 1u)
        << "resource padding";
}

TEST(PackageInfo, RefusesWhatIsMalformed) {
    // Each row pairs a text with a fragment the error message must contain, so a text refused for
    // the wrong reason fails too. In the row with "A a" the two names differ only in case and
    // still count as one unit listed twice.
    const char* bad[][2] = {
        {"", "header"},
        {"package-info 2\nflags package\ncontains A\n", "header"},
        {"flags package\ncontains A\n", "header"},
        {"package-info 1\ncontains A\n", "no flags"},
        {"package-info 1\nflags package\n", "no units"},
        {"package-info 1\nflags\ncontains A\n", "not marked as a package"},
        {"package-info 1\nflags package fast\ncontains A\n", "unknown flag"},
        {"package-info 1\nflags package design-only run-only\ncontains A\n", "both"},
        {"package-info 1\nflags package\nflags package\ncontains A\n", "line"},
        {"package-info 1\nflags package\nrequires vcl\ncontains A\n", "line"},
        {"package-info 1\nflags package\nrequires vcl one\ncontains A\n", "version"},
        {"package-info 1\nflags package\nrequires vcl 99999999\ncontains A\n", "version"},
        {"package-info 1\nflags package\ncontains A a\n", "listed twice"},
        {"package-info 1\nflags package\ncontains A 9B\n", "unit name"},
        {"package-info 1\nflags package\ncontains A\ncontains B\n", "line"},
        {"package-info 1\nflags package\nexports X\ncontains A\n", "line"},
    };
    for (auto [text, why] : bad) {
        SCOPED_TRACE(text);
        try {
            Parse(text);
            ADD_FAILURE() << "accepted";
        } catch (const EPackageError& e) {
            EXPECT_NE(e.Message().find(why), std::string::npos) << e.Message();
        }
    }
    // For a control character in a name and a name of 70000 letters only the exception's type is
    // checked.
    EXPECT_THROW(Parse(std::string("package-info 1\nflags package\ncontains A\x01\n")), EPackageError);
    EXPECT_THROW(Parse("package-info 1\nflags package\ncontains " + std::string(70000, 'A') + "\n"), EPackageError);
}

} // namespace
