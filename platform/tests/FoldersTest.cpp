// The per-user folders and private temporary folders.
#include "TempFolder.h"

#include "platform/Folders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets (or, with nullopt, removes) an environment variable until the end of the scope.
class ScopedVariable {
public:
    // The old value is copied before Set changes it, because the pointer from getenv may not
    // outlive a setenv. A variable that was unset leaves m_old empty, so the destructor removes it
    // again.
    ScopedVariable(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        Set(value);
    }
    ~ScopedVariable() { Set(m_old); }

private:
    void Set(const std::optional<std::string>& value) {
        if (value)
            setenv(m_name, value->c_str(), 1);
        else
            unsetenv(m_name);
    }
    // Only the pointer is kept, so the name must outlive the object; here the names are string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

// Gives 0 for a missing path or one that is not a folder, so comparing with 0700 also proves that
// the folder was made.
unsigned ModeOf(const std::filesystem::path& folder) {
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? st.st_mode & 07777 : 0;
}

TEST(Folders, PerUserFoldersFollowTheXdgVariablesThenTheHomeFolder) {
    const struct {
        const char* variable;
        const char* underHome;
        std::filesystem::path (*folder)();
    } cases[] = {{"XDG_DATA_HOME", ".local/share", &platform::DataFolder},
                 {"XDG_CONFIG_HOME", ".config", &platform::ConfigFolder}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        TempFolder xdg, home;
        ScopedVariable homeVariable("HOME", home.Path().string());
        {
            ScopedVariable variable(c.variable, xdg.Path().string());
            EXPECT_EQ(c.folder(), xdg / "velotta");
            EXPECT_EQ(ModeOf(xdg / "velotta"), 0700u) << "made private";
        }
        {
            // A relative value counts as unset, so the folder falls back to the one under HOME.
            ScopedVariable variable(c.variable, std::string("relative/path"));
            EXPECT_EQ(c.folder(), home.Path() / c.underHome / "velotta") << "only absolute paths";
            EXPECT_EQ(ModeOf(home.Path() / c.underHome / "velotta"), 0700u);
        }
        ScopedVariable variable(c.variable, std::nullopt);
        // Scopes end in reverse order: this puts back the temporary HOME first, then homeVariable
        // restores the real one.
        ScopedVariable noHome("HOME", std::nullopt);
        EXPECT_EQ(c.folder(), std::filesystem::path()) << "nowhere to put it";
    }
}

TEST(Folders, PrivateTemporaryFoldersAreNewEachTimeAndOnlyOurs) {
    const auto a = platform::MakePrivateTempFolder("velotta-folders-");
    const auto b = platform::MakePrivateTempFolder("velotta-folders-");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.parent_path(), std::filesystem::temp_directory_path());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(a.filename().string().rfind("velotta-folders-", 0), 0u);
    EXPECT_EQ(ModeOf(a), 0700u);
    EXPECT_EQ(ModeOf(b), 0700u);
    std::filesystem::remove(a);
    std::filesystem::remove(b);
}

} // namespace
