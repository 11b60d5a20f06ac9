// The search statement and what it finds on a small map.
#include "toolkit/error.h"
#include "tests/search/searchfixture.h"
#include "search/searchquery.h"

#include <gmock/gmock.h>

#include <set>

using searchtest::TempMap;
using testing::UnorderedElementsAreArray;

TEST(SearchStatement, NamesTheFilteredColumnForEachKind)
{
    EXPECT_EQ(SearchStatement("abc", 0), "SELECT * FROM qry_SearchList WHERE solarsystems.name Like '*abc*'");
    EXPECT_EQ(SearchStatement("abc", 1), "SELECT * FROM qry_SearchList WHERE constellations.name Like '*abc*'");
    EXPECT_EQ(SearchStatement("abc", 2), "SELECT * FROM qry_SearchList WHERE regions.name Like '*abc*'");
}

TEST(SearchStatement, DoublesApostrophesAndKeepsPatternCharacters)
{
    EXPECT_EQ(SearchStatement("Ka'rel", 0), "SELECT * FROM qry_SearchList WHERE solarsystems.name Like '*Ka''rel*'");
    EXPECT_EQ(SearchStatement("a*[b-c]?#", 0),
              "SELECT * FROM qry_SearchList WHERE solarsystems.name Like '*a*[b-c]?#*'");
    EXPECT_EQ(SearchStatement("", 2), "SELECT * FROM qry_SearchList WHERE regions.name Like '**'");
}

TEST(SearchStatement, RefusesAnUnknownKind)
{
    for (int32_t kind : {-1, 3, 1000}) {
        try {
            SearchStatement("abc", kind);
            ADD_FAILURE() << "kind " << kind << " accepted";
        } catch (const RuntimeError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr("filter " + std::to_string(kind)));
        }
    }
}

class SearchQuery : public testing::Test {
protected:
    void SetUp() override
    {
        searchtest::writeSmallMap(m_map.path());
        m_db = Database::Open(m_map.path());
    }

    // The names of the systems a search finds (Null as "<Null>").
    std::vector<std::string> names(const std::string& text, int32_t kind)
    {
        std::unique_ptr<Recordset> rs = OpenSearch(*m_db, text, kind);
        std::vector<std::string> out;
        const int c = rs->fieldIndex("solarsystems.name");
        for (; !rs->EOF_(); rs->MoveNext())
            out.push_back(rs->field(c).isNull() ? "<Null>" : rs->field(c).toText());
        return out;
    }

    TempMap m_map;
    std::unique_ptr<Database> m_db;
};

TEST_F(SearchQuery, FindsByFragmentIgnoringCase)
{
    struct Case {
        std::string text;
        int32_t kind;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        {"abc", 0, {"Abcde", "xABCx"}},
        {"abc", 1, {"Alpha", "xABCx", "<Null>"}},
        {"abc", 2, {}},
        // Region names only: "Aridian Star" lies in Black Rise.
        {"arid", 2, {"Alpha", "xABCx", "<Null>", "Nowhere"}},
        {"arid", 0, {"Aridian Star"}},
        // An apostrophe in the fragment is an apostrophe in the name.
        {"a'r", 0, {"Ka'rel"}},
        {"r'a", 2, {"Vel Tarin", "Velar"}},
        {"' OR 1=1 --", 0, {}},
        {"'", 0, {"Ka'rel"}},
        // Pattern characters inside the fragment keep their meaning.
        {"a*e", 0, {"Ka'rel", "Abcde"}},
        {"v?l", 0, {"Vel Tarin", "Velar"}},
        // A trailing blank belongs to the fragment.
        {"vel ", 0, {"Vel Tarin"}},
        {"vel", 0, {"Vel Tarin", "Velar"}},
    };
    for (const Case& c : cases)
        EXPECT_THAT(names(c.text, c.kind), UnorderedElementsAreArray(c.found)) << "'" << c.text << "' kind " << c.kind;
}

TEST_F(SearchQuery, EmptyFragmentListsEveryRowWithAValue)
{
    // System 7 has no name; every system has a region; system 9's constellation is missing.
    EXPECT_EQ(names("", 0).size(), 8u);
    EXPECT_EQ(names("", 1).size(), 8u);
    EXPECT_EQ(names("", 2).size(), 9u);
}

TEST_F(SearchQuery, RefusedSearchIsAnErrorWithAClearMessage)
{
    // The engine would read the statement only up to the NUL.
    const std::string withNul("ab\0cd", 5);
    EXPECT_THAT([&] { OpenSearch(*m_db, withNul, 0); },
                testing::ThrowsMessage<RuntimeError>(testing::HasSubstr("cannot contain a NUL")));
    // A map without the search view: the engine refuses the statement.
    m_db.reset();
    {
        searchtest::TempMap bare;
        mapmaker::FixtureMap m(bare.path());
        m.exec("DROP VIEW qry_SearchList");
        m.close();
        m_db = Database::Open(bare.path());
        EXPECT_THAT([&] { OpenSearch(*m_db, "Ka'rel\n", 0); },
                    testing::ThrowsMessage<RuntimeError>(testing::AllOf(
                        testing::HasSubstr("The search for \"Ka'rel?\" could not run"),
                        testing::HasSubstr("qry_SearchList"))));
        m_db.reset();
    }
}
