/*
 * Exercises the string array, the string-to-string map and the object list through their public
 * calls, checking order, bounds, lookup and saved bytes. Serialization is tested in memory: save()
 * turns an object into a byte vector, and load() feeds such bytes, or hand-written ones, to
 * another object. Map contents are compared as the pair vectors from pairsOf(), so a changed
 * iteration order fails a test just as a changed value does. The block allocation tests run one
 * workload on three containers and compare the walks, the ordinary container serving as the
 * reference.
 */
#include "platform/archive/CArchive.h"
#include "platform/archive/CFile.h"
#include "platform/base/CMapStringToString.h"
#include "platform/base/CObList.h"
#include "platform/base/CStringArray.h"
#include "platform/base/Exceptions.h"

#include "tests/support/CStringPrinter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The vector keeps the map's own iteration order and is not sorted. GetNextAssoc moves pos on and
// leaves it null after the last pair, which ends the loop; an empty map starts with null and gives
// an empty vector.
std::vector<std::pair<CString, CString>> pairsOf(const CMapStringToString& map)
{
    std::vector<std::pair<CString, CString>> pairs;
    CString key;
    CString value;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        map.GetNextAssoc(pos, key, value);
        pairs.emplace_back(key, value);
    }
    return pairs;
}

// The archive is closed, and its scope left, before Detach takes the bytes: output still buffered
// in the archive would otherwise be missing from the result.
template <typename Object>
std::vector<BYTE> save(Object& object)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// An exception from Serialize passes through to the caller, which the test of a short list relies
// on. The bytes are taken by value so that they can be moved into the file.
template <typename Object>
void load(Object& object, std::vector<BYTE> bytes)
{
    CMemFile file(std::move(bytes));
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

// A node for the list tests; only its identity matters.
class Item : public CObject {};

}  // namespace

TEST(CStringArray, AddInsertRemoveKeepOrder)
{
    CStringArray a;
    EXPECT_EQ(a.Add(u"b"), 0);
    EXPECT_EQ(a.Add(u"d"), 1);
    a.InsertAt(0, u"a");
    a.InsertAt(2, u"c");
    // Index 5 is beyond the four elements a, b, c, d, so the array grows to six and the gap at
    // index 4 is filled with an empty string.
    a.SetAtGrow(5, u"f");
    ASSERT_EQ(a.GetSize(), 6);
    EXPECT_EQ(a[0], u"a");
    EXPECT_EQ(a[1], u"b");
    EXPECT_EQ(a[2], u"c");
    EXPECT_EQ(a[3], u"d");
    EXPECT_TRUE(a[4].IsEmpty());
    EXPECT_EQ(a[5], u"f");
    // Takes out b and c, leaving a, d, the empty string and f.
    a.RemoveAt(1, 2);
    ASSERT_EQ(a.GetSize(), 4);
    EXPECT_EQ(a[1], u"d");
    // The start index 3 is valid, but two elements from there would reach index 4 in an array of
    // four. The range as a whole has to fit.
    EXPECT_THROW(a.RemoveAt(3, 2), std::out_of_range);
    EXPECT_THROW(a.GetAt(4), std::out_of_range);
}

TEST(CStringArray, RemoveAtReachesTheLastElementAndNoFurther)
{
    CStringArray a;
    for (const char16_t* s : {u"a", u"b", u"c"})
        a.Add(s);
    a.RemoveAt(2);
    ASSERT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a[1], u"b");
    // Index 2 was valid a moment ago; with two elements left it equals the size and is refused.
    EXPECT_THROW(a.RemoveAt(2), std::out_of_range);
    EXPECT_THROW(a.RemoveAt(-1), std::out_of_range);
    a.RemoveAt(0, 2);  // every element at once
    EXPECT_EQ(a.GetSize(), 0);
}

// The strings cover an empty text, separators inside a text, a surrogate pair and a length of 300,
// which does not fit in a single length byte.
TEST(CStringArray, SerializeRoundTripsAndReplacesTheContents)
{
    CStringArray saved;
    saved.Add(u"");
    saved.Add(u"FIRST EVENT|2023-02-01|||||");
    saved.Add(u"\u00E9\u20AC\xD834\xDD1E");
    saved.Add(CString(u'x', 300));

    CStringArray loaded;
    loaded.Add(u"left over");
    load(loaded, save(saved));
    ASSERT_EQ(loaded.GetSize(), saved.GetSize());
    for (int i = 0; i < saved.GetSize(); ++i)
        EXPECT_EQ(loaded[i], saved[i]) << i;
}

// The count takes two bytes even when it is zero, and loading it still clears what the array held.
TEST(CStringArray, EmptyListSavesAsCountZero)
{
    CStringArray empty;
    EXPECT_EQ(save(empty), (std::vector<BYTE>{0x00, 0x00}));
    CStringArray loaded;
    loaded.Add(u"x");
    load(loaded, {0x00, 0x00});
    EXPECT_TRUE(loaded.IsEmpty());
}

// The first string reads well and the failure comes only at the second, so Serialize may not touch
// the old contents until the whole list has been read.
TEST(CStringArray, ShortListThrowsAndKeepsThePreviousContents)
{
    CStringArray loaded;
    loaded.Add(u"kept");
    // Count 2, then one empty Unicode string: the second string is missing.
    EXPECT_THROW(load(loaded, {0x02, 0x00, 0xFF, 0xFE, 0xFF, 0x00}), CArchiveException);
    ASSERT_EQ(loaded.GetSize(), 1);
    EXPECT_EQ(loaded[0], u"kept");
}

TEST(CMapStringToString, LookupSetAtAndRemoveKey)
{
    CMapStringToString map;
    CString value;
    EXPECT_FALSE(map.Lookup(u"a", value));
    map.SetAt(u"a", u"1");
    map.SetAt(u"b", u"2");
    // A key already present has its value replaced, so three calls leave two pairs.
    map.SetAt(u"a", u"3");
    EXPECT_EQ(map.GetCount(), 2);
    ASSERT_TRUE(map.Lookup(u"a", value));
    EXPECT_EQ(value, u"3");
    EXPECT_FALSE(map.Lookup(u"A", value));  // keys are case-sensitive
    // The index operator adds a missing key and returns a reference to its value, here assigned at
    // once.
    map[u"c"] = u"4";
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_TRUE(map.RemoveKey(u"b"));
    EXPECT_FALSE(map.RemoveKey(u"b"));
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_FALSE(map.Lookup(u"b", value));
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(CMapStringToString, IterationVisitsEveryPairOnceInARepeatableOrder)
{
    // Enough keys that several share a bucket of the 17-bucket table.
    auto fill = [](CMapStringToString& map) {
        for (int i = -40; i < 60; ++i) {
            CString key;
            key.Format(u"%d", i);
            map.SetAt(key, key + u"v");
        }
        map.RemoveKey(u"7");
        map.RemoveKey(u"-40");
    };
    CMapStringToString first;
    CMapStringToString second;
    fill(first);
    fill(second);

    // Two maps filled by the same steps must agree in order too, since vectors are compared
    // element by element.
    const auto pairs = pairsOf(first);
    EXPECT_EQ(pairs, pairsOf(second));
    std::map<CString, CString> seen;
    for (const auto& [key, value] : pairs) {
        EXPECT_TRUE(seen.emplace(key, value).second) << key.ToUtf8() << " visited twice";
        EXPECT_EQ(value, key + u"v");
    }
    // The keys -40 to 59 are 100, less the two removed.
    EXPECT_EQ(seen.size(), 98u);
    EXPECT_EQ(first.GetCount(), 98);
    EXPECT_EQ(seen.count(CString(u"7")), 0u);
}

// Unlike the string array, a map keeps its pairs when loading. Four saved pairs meet two existing
// ones that share the key -1, which gives 4 + 2 - 1 = 5, and the loaded "10" replaces "99".
TEST(CMapStringToString, SerializeRoundTripsAndAddsToExistingPairs)
{
    CMapStringToString saved;
    saved.SetAt(u"-1", u"10");
    saved.SetAt(u"768", u"12|x");
    saved.SetAt(u"", u"");
    saved.SetAt(u"\u00E9", u"\xD834\xDD1E");

    CMapStringToString loaded;
    loaded.SetAt(u"-1", u"99");
    loaded.SetAt(u"320", u"8");
    load(loaded, save(saved));

    EXPECT_EQ(loaded.GetCount(), 5);
    for (const auto& [key, value] : pairsOf(saved)) {
        CString got;
        ASSERT_TRUE(loaded.Lookup(key, got)) << key.ToUtf8();
        EXPECT_EQ(got, value);
    }
    CString kept;
    ASSERT_TRUE(loaded.Lookup(u"320", kept));
    EXPECT_EQ(kept, u"8");
}

// Each string is a three-byte mark, a length in UTF-16 units and then the units, low byte first;
// "-1" has length 2 and takes four bytes of text.
TEST(CMapStringToString, SavedFormIsCountThenKeyValuePairs)
{
    CMapStringToString map;
    map.SetAt(u"-1", u"10");
    const std::vector<BYTE> expected = {
        0x01, 0x00,                                    // count
        0xFF, 0xFE, 0xFF, 0x02, '-', 0x00, '1', 0x00,  // key
        0xFF, 0xFE, 0xFF, 0x02, '1', 0x00, '0', 0x00,  // value
    };
    EXPECT_EQ(save(map), expected);
}

TEST(CMapStringToString, IterationKeepsTheOrderOfTheFixedTableWhileTheIndexGrows)
{
    // Projects on disk hold their breakpoint pairs in the order of the framework's 17-bucket
    // table: by hash modulo 17, each bucket newest first. Sixty keys make the lookup index grow
    // several times; the order must not follow it.
    CMapStringToString map;
    for (int i = -1; i < 59; ++i) {
        CString key;
        key.Format(u"%d", i);
        map.SetAt(key, u"v" + key);
    }
    // The first bucket received 3, 11, 22, 33, 44 and 55 in that order, so it reads back from 55
    // down to 3; the next bucket starts at 56.
    const char16_t* const expected =
        u"55,44,33,22,11,3,56,45,34,23,12,4,57,46,35,24,13,5,58,47,36,25,14,6,48,37,26,15,7,-1,"
        u"49,38,27,16,8,39,28,17,9,29,18,19,50,51,40,52,41,30,0,53,42,31,20,1,54,43,32,21,10,2";
    CString order;
    for (const auto& [key, value] : pairsOf(map)) {
        EXPECT_EQ(value, u"v" + key);
        order += (order.IsEmpty() ? CString() : CString(u",")) + key;
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(map.GetHashTableSize(), 17u);

    // A removed pair leaves its neighbours in place; stored again it is the newest of its bucket.
    ASSERT_TRUE(map.RemoveKey(u"33"));
    ASSERT_TRUE(map.RemoveKey(u"55"));
    ASSERT_TRUE(map.RemoveKey(u"2"));
    // The first bucket is now 44, 22, 11, 3, and 33 goes in front of 44 instead of back to its old
    // place. With 2 gone from the end, 10 is the last pair; 60 - 3 + 1 leaves 58.
    map.SetAt(u"33", u"again");
    const auto pairs = pairsOf(map);
    ASSERT_EQ(pairs.size(), 58u);
    EXPECT_EQ(pairs[0].first, u"33");
    EXPECT_EQ(pairs[1].first, u"44");
    EXPECT_EQ(pairs[2].first, u"22");
    EXPECT_EQ(pairs.back().first, u"10");
}

TEST(CMapStringToString, KeysWithTheSameHashAreTwoPairs)
{
    // The rest proves nothing unless the hashes really match. Multiplying by 33 and adding the
    // next character gives both the same number: 65 * 33 + 97 = 66 * 33 + 64 = 2242.
    ASSERT_EQ(CMapStringToString::HashKey(u"Aa"), CMapStringToString::HashKey(u"B@"));
    CMapStringToString map;
    map.SetAt(u"Aa", u"first");
    map.SetAt(u"B@", u"second");
    CString value;
    ASSERT_TRUE(map.Lookup(u"Aa", value));
    EXPECT_EQ(value, u"first");
    ASSERT_TRUE(map.Lookup(u"B@", value));
    EXPECT_EQ(value, u"second");
    EXPECT_EQ(map.GetCount(), 2);

    // Removal has to compare the key text as well as the hash, or it could take the other pair.
    EXPECT_TRUE(map.RemoveKey(u"Aa"));
    EXPECT_FALSE(map.Lookup(u"Aa", value));
    ASSERT_TRUE(map.Lookup(u"B@", value));
    EXPECT_EQ(value, u"second");
}

TEST(CMapStringToString, ALargeMapFindsEveryPairAndEmptiesCleanly)
{
    constexpr int kPairs = 100000;
    CMapStringToString map;
    CString key;
    for (int i = 0; i < kPairs; ++i) {
        // Keys are multiples of 7, so i * 7 + 1 below is a near neighbour that was never stored.
        key.Format(u"%d", i * 7);
        map[key] = key;
    }
    EXPECT_EQ(map.GetCount(), kPairs);
    for (int i = 0; i < kPairs; i += 997) {
        key.Format(u"%d", i * 7);
        CString value;
        ASSERT_TRUE(map.Lookup(key, value)) << key.ToUtf8();
        EXPECT_EQ(value, key);
        key.Format(u"%d", i * 7 + 1);
        EXPECT_FALSE(map.Lookup(key, value)) << key.ToUtf8();
    }
    EXPECT_EQ(pairsOf(map).size(), static_cast<std::size_t>(kPairs));

    CMapStringToString loaded;
    // 100000 is more than the 65535 a two-byte count can hold, so this round trip also covers the
    // longer form of the count.
    load(loaded, save(map));
    EXPECT_EQ(pairsOf(loaded).size(), static_cast<std::size_t>(kPairs));
    map.RemoveAll();
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    // Storing again after RemoveAll shows that nothing of the old table is left behind and that
    // the map remains usable.
    map.SetAt(u"again", u"1");
    EXPECT_EQ(pairsOf(map).size(), 1u);
}

TEST(CMapStringToString, BlockAllocatedPairsChangeNothingAMapDoes)
{
    // The same work on an ordinary map and on one whose pairs come from blocks, past the size at
    // which the lookup index is made; a map that already holds pairs does not switch.
    CMapStringToString plain;
    CMapStringToString blocks;
    blocks.UseBlockAllocation();
    CMapStringToString late;
    late.SetAt(u"before", u"heap");
    late.UseBlockAllocation();
    CString key;
    for (CMapStringToString* map : {&plain, &blocks, &late}) {
        for (int i = 0; i < 300; ++i) {
            // The last 50 rounds come back to k0 to k49 and overwrite them with values of another
            // length: k0 goes from no v to ten.
            key.Format(u"k%d", i % 250);
            map->SetAt(key, key + u"=" + CString(u'v', i % 40));
        }
        for (int i = 0; i < 250; i += 3) {
            key.Format(u"k%d", i);
            map->RemoveKey(key);
        }
        // k3 was among the removed keys, so this stores a new pair after many have been freed.
        map->SetAt(u"k3", u"back");
    }
    // The other two maps never held this pair, so it must go before the walks can be equal.
    late.RemoveKey(u"before");
    EXPECT_EQ(pairsOf(blocks), pairsOf(plain));
    EXPECT_EQ(pairsOf(late), pairsOf(plain));
    CString value;
    ASSERT_TRUE(blocks.Lookup(u"k3", value));
    EXPECT_EQ(value, u"back");
    blocks.RemoveAll();
    blocks.SetAt(u"again", u"1");
    EXPECT_EQ(pairsOf(blocks).size(), 1u);
}

// The items are locals: the list holds their addresses and does not delete them. Once b is the
// only node it is head and tail at once, and removing it must clear both ends.
TEST(CObList, AddAndRemoveAtBothEnds)
{
    Item a, b, c;
    CObList list;
    EXPECT_THROW(list.GetHead(), std::out_of_range);
    list.AddTail(&b);
    list.AddHead(&a);
    list.AddTail(&c);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetHead(), &a);
    EXPECT_EQ(list.GetTail(), &c);
    EXPECT_EQ(list.RemoveHead(), &a);
    EXPECT_EQ(list.RemoveTail(), &c);
    EXPECT_EQ(list.GetHead(), &b);
    EXPECT_EQ(list.GetTail(), &b);
    EXPECT_EQ(list.RemoveHead(), &b);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
}

// The list grows from b to a b, a b d, a b c d and a b c d e, while pb and pd stay valid through
// the inserts around them. The backward walk after the removals checks the links that the forward
// walk does not use.
TEST(CObList, InsertRemoveAndWalkBothWays)
{
    Item a, b, c, d, e;
    CObList list;
    const POSITION pb = list.AddTail(&b);
    list.InsertBefore(pb, &a);   // new head
    const POSITION pd = list.InsertAfter(pb, &d);  // new tail
    list.InsertBefore(pd, &c);   // middle
    list.InsertAfter(pd, &e);    // new tail again

    std::vector<CObject*> forward;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        forward.push_back(list.GetNext(pos));
    EXPECT_EQ(forward, (std::vector<CObject*>{&a, &b, &c, &d, &e}));

    list.RemoveAt(list.GetHeadPosition());
    list.RemoveAt(list.GetTailPosition());
    list.RemoveAt(list.Find(&c));
    std::vector<CObject*> backward;
    for (POSITION pos = list.GetTailPosition(); pos;)
        backward.push_back(list.GetPrev(pos));
    EXPECT_EQ(backward, (std::vector<CObject*>{&d, &b}));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetHead(), &b);
    EXPECT_EQ(list.GetTail(), &d);
}

// The list is a, b, a, so the repeated object shows where a search begins. An object not found and
// an index outside 0 to 2 both give a null position.
TEST(CObList, FindAndFindIndex)
{
    Item a, b;
    CObList list;
    const POSITION first = list.AddTail(&a);
    list.AddTail(&b);
    const POSITION second = list.AddTail(&a);
    EXPECT_EQ(list.Find(&a), first);
    EXPECT_EQ(list.Find(&a, first), second);  // searches after the given position
    EXPECT_EQ(list.Find(&a, second), nullptr);
    EXPECT_EQ(list.Find(nullptr), nullptr);
    EXPECT_EQ(list.FindIndex(0), first);
    EXPECT_EQ(list.GetAt(list.FindIndex(1)), &b);
    EXPECT_EQ(list.FindIndex(2), second);
    EXPECT_EQ(list.FindIndex(3), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    list.SetAt(second, &b);
    EXPECT_EQ(list.GetTail(), &b);
}

TEST(CObList, BlockAllocatedNodesChangeNothingAListDoes)
{
    // Sized once and never grown, so the addresses stored in the lists stay valid.
    std::vector<Item> items(1000);
    const auto walk = [](const CObList& list) {
        std::vector<CObject*> order;
        for (POSITION pos = list.GetHeadPosition(); pos;)
            order.push_back(list.GetNext(pos));
        return order;
    };
    CObList plain;
    CObList blocks;
    blocks.UseBlockAllocation();
    CObList late;
    late.AddTail(&items[0]);
    late.UseBlockAllocation();  // not empty: stays as it is
    // Empties the list again so that it starts the workload level with the other two.
    late.RemoveHead();
    for (CObList* list : {&plain, &blocks, &late}) {
        // Multiples of 3 go to the head and the rest to the tail, so the list begins 999, 996, 993
        // and, after 0, continues 1, 2, 4, 5.
        for (std::size_t i = 0; i < items.size(); ++i)
            (i % 3 ? list->AddTail(&items[i]) : list->AddHead(&items[i]));
        list->InsertAfter(list->FindIndex(10), &items[1]);
        list->InsertBefore(list->FindIndex(500), &items[2]);
        // The list shrinks with each removal, so index i * 3 hits every fourth of the original
        // nodes: 0, 4, 8 and so on. The highest index is 597 with over 800 nodes left, so
        // FindIndex finds a node each time.
        for (int i = 0; i < 200; ++i)
            list->RemoveAt(list->FindIndex(i * 3));
        list->RemoveHead();
        list->RemoveTail();
    }
    EXPECT_EQ(walk(blocks), walk(plain));
    EXPECT_EQ(walk(late), walk(plain));
    blocks.RemoveAll();
    EXPECT_TRUE(blocks.IsEmpty());
    blocks.AddTail(&items[5]);
    EXPECT_EQ(blocks.GetHead(), &items[5]);
}
