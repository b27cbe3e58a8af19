// What the host asks the object when it publishes a page: fonts, assets and publish folders.

#include "core/BrindleExtension.h"
#include "core/CreateFolderPath.h"

#include "output/EventRecord.h"
#include "platform/system/FileSystem.h"

bool CreateFolderPath(LPCWSTR path)
{
    // Both separators divide folders here, so a backslash must not end up inside a folder's name.
    CString q(path);
    q.Replace(u'\\', kPathSeparator);
    for (int i = 1; i < q.GetLength(); ++i) {
        if (IsPathSeparator(q[i]))
            CreateDirectory(q.Left(i));
    }
    return CreateDirectory(q);
}

void CBrindleExtension::SetPublishFolders(CStringArray& folders)
{
    m_arrPublishFolders.Copy(folders);
}

void CBrindleExtension::IncludeFonts(CStringArray& fonts)
{
    for (const CString& font : fonts) {
        if (font == m_strFontFamily)
            return;
    }
    fonts.Add(m_strFontFamily);
}

int CBrindleExtension::GetAssetCount() { return m_nDataSource == kSourceCsvLocal ? 1 : 0; }

CString CBrindleExtension::GetAssetFileName(int) { return m_strFileName; }

void CBrindleExtension::SetAssetFileName(int, LPCWSTR fileName) { m_strFileName = fileName; }

CString CBrindleExtension::GetPublishSubFolder(LPCWSTR filePath)
{
    CString result;
    CString extension;
    SplitPath(filePath, nullptr, nullptr, &extension);
    if (extension.IsEmpty())
        return result;
    extension.MakeLower();
    extension.Remove(u'.');

    // Entries are lower-cased in place, and a later match replaces an earlier one.
    for (int i = 0; i < m_arrPublishFolders.GetSize(); ++i) {
        CString& entry = m_arrPublishFolders.ElementAt(i);
        entry.MakeLower();
        if (ExtractField(entry, 0, u'|') == extension)
            result = ExtractField(entry, 1, u'|');
    }
    return result;
}

CString CBrindleExtension::PrepareImagesFolder(LPCWSTR rootFolder, LPCWSTR filePath)
{
    CString subFolder = GetPublishSubFolder(filePath);
    // Root and sub-folder are joined as they are: the root is expected to end in a separator.
    CreateFolderPath(CString(rootFolder) + subFolder);
    if (!subFolder.IsEmpty())
        subFolder += kPathSeparator;
    return subFolder;
}
