#pragma once
// Points unixODBC at a private configuration for the whole test program: an odbcinst.ini that
// registers the MDB Tools driver under the Access driver's name (or registers nothing), and an
// empty odbc.ini so that no data source of the machine takes part. The driver manager reads its
// configuration once per process, so each configuration is its own test program.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class OdbcTestEnvironment : public testing::Environment {
public:
    explicit OdbcTestEnvironment(bool registerAccessDriver) : m_registerDriver(registerAccessDriver) {}

    void SetUp() override;
    void TearDown() override;

    // The folder the fixture .mdb files live in (DOCKET_FIXTURES).
    static std::filesystem::path Fixtures();
    // A fresh scratch folder of this program, removed at the end.
    static std::filesystem::path Scratch();
    // A library that, once loaded, writes the file that DOCKET_LOAD_MARKER names
    // (DOCKET_LOAD_MARKER_LIBRARY).
    static std::filesystem::path LoadMarkerLibrary();

private:
    bool m_registerDriver;
};
