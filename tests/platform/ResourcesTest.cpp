/*
 * Checks how a resource is found through the chain of loaded modules. Three steps are kept apart:
 * a module's state is initialised with its handle, its resource table is registered under that
 * handle, and a CDynLinkLibrary puts it into the chain. A lookup through the chain needs the last
 * two, and the newest member with a matching entry wins. Tables and chain outlive a single test,
 * so each test takes out what it put in.
 */
#include "platform/system/ExtensionModule.h"
#include "platform/system/Resources.h"

#include "tests/support/CStringPrinter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stand-ins for two loaded modules: only the handles' identity matters.
int g_older = 0;
int g_newer = 0;
// The address of a static int serves as a handle: it is not null, and the two differ.
HINSTANCE handleOf(int& tag) { return reinterpret_cast<HINSTANCE>(&tag); }

const char g_olderBitmap[] = "older";
const char g_newerBitmap[] = "newer";
// Both modules have bitmap 32728, so the order of the chain decides between them. The dialog
// reuses the bitmap's bytes because its lookup checks just which module is found.
const ResourceEntry g_olderEntries[] = {
    {RT_BITMAP, 32728, g_olderBitmap, sizeof g_olderBitmap},
    {RT_DIALOG, 100, g_olderBitmap, sizeof g_olderBitmap},
};
const ResourceEntry g_newerEntries[] = {
    {RT_BITMAP, 32728, g_newerBitmap, sizeof g_newerBitmap},
};

}  // namespace

TEST(ResourceChain, InitialisationNeedsAModuleHandle)
{
    // The refused null handle must leave the state uninitialised, and the same state can then be
    // initialised properly.
    AFX_EXTENSION_MODULE state;
    EXPECT_FALSE(AfxInitExtensionModule(state, nullptr));
    EXPECT_FALSE(state.bInitialized);
    EXPECT_TRUE(AfxInitExtensionModule(state, handleOf(g_older)));
    EXPECT_TRUE(state.bInitialized);
    EXPECT_EQ(state.hModule, handleOf(g_older));
    EXPECT_EQ(state.hResource, handleOf(g_older));
}

TEST(ResourceChain, LookupsFindTheNewestRegisteredModuleFirst)
{
    AFX_EXTENSION_MODULE older;
    AFX_EXTENSION_MODULE newer;
    ASSERT_TRUE(AfxInitExtensionModule(older, handleOf(g_older)));
    ASSERT_TRUE(AfxInitExtensionModule(newer, handleOf(g_newer)));
    AfxRegisterResources(handleOf(g_older), g_olderEntries);
    AfxRegisterResources(handleOf(g_newer), g_newerEntries);

    // Registered resources are not found until the module joins the chain.
    EXPECT_EQ(AfxFindResourceHandle(32728, RT_BITMAP), nullptr);
    EXPECT_NE(AfxFindResource(handleOf(g_older), 32728, RT_BITMAP), nullptr);

    // The pointer is not kept: AfxTermExtensionModule finds this library through older and deletes
    // it.
    new CDynLinkLibrary(older);
    // Owned here instead, so that the test can delete it in the middle. That is why newer is not
    // passed to AfxTermExtensionModule afterwards, which would be a second deletion.
    auto newerLibrary = std::make_unique<CDynLinkLibrary>(newer);
    EXPECT_EQ(AfxFindResourceHandle(32728, RT_BITMAP), handleOf(g_newer));
    // Compares addresses, not text: the entry must point to the registered bytes themselves.
    EXPECT_EQ(AfxFindResource(AfxFindResourceHandle(32728, RT_BITMAP), 32728, RT_BITMAP)->data, g_newerBitmap);
    // Only the older module has the dialog; the type must match as well as the id.
    EXPECT_EQ(AfxFindResourceHandle(100, RT_DIALOG), handleOf(g_older));
    EXPECT_EQ(AfxFindResourceHandle(100, RT_BITMAP), nullptr);
    EXPECT_EQ(AfxFindResourceHandle(1, RT_BITMAP), nullptr);

    newerLibrary.reset();  // leaves the chain
    EXPECT_EQ(AfxFindResourceHandle(32728, RT_BITMAP), handleOf(g_older));

    AfxTermExtensionModule(older);  // deletes the older module's library
    EXPECT_FALSE(older.bInitialized);
    // The older module's table is still registered at this point; leaving the chain is enough to
    // hide it.
    EXPECT_EQ(AfxFindResourceHandle(32728, RT_BITMAP), nullptr);

    AfxUnregisterResources(handleOf(g_older));
    AfxUnregisterResources(handleOf(g_newer));
    EXPECT_EQ(AfxFindResource(handleOf(g_older), 32728, RT_BITMAP), nullptr);
}

TEST(ResourceChain, UnregisteredModuleInTheChainIsPassedOver)
{
    AFX_EXTENSION_MODULE older;
    AFX_EXTENSION_MODULE newer;
    ASSERT_TRUE(AfxInitExtensionModule(older, handleOf(g_older)));
    ASSERT_TRUE(AfxInitExtensionModule(newer, handleOf(g_newer)));
    AfxRegisterResources(handleOf(g_older), g_olderEntries);
    new CDynLinkLibrary(older);
    // Newer joins without a registered table, so the search meets it first, finds nothing and must
    // go on to older.
    new CDynLinkLibrary(newer);
    EXPECT_EQ(AfxFindResourceHandle(32728, RT_BITMAP), handleOf(g_older));
    AfxTermExtensionModule(newer);
    AfxTermExtensionModule(older);
    AfxUnregisterResources(handleOf(g_older));
    EXPECT_EQ(AfxFindResourceHandle(32728, RT_BITMAP), nullptr);
}
