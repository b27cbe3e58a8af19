#pragma once
// The framework's message box. Where it appears is up to a replaceable handler: the window layer
// installs a real dialog; without one the text goes to stderr and the box answers as if its
// default button had been pressed.

#include "platform/base/Types.h"

#include <functional>

// Buttons (low four bits) and icons of the box.
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0x000000F0;

// The button that closed the box.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows text with the buttons and icon of type and returns the button chosen.
using MessageBoxHandler = std::function<int(LPCWSTR text, UINT type)>;

int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);

// Installs handler (an empty one restores the stderr default) and returns the one it replaces.
MessageBoxHandler AfxSetMessageBoxHandler(MessageBoxHandler handler);

// The answer of a box nobody can see: its first button.
int DefaultMessageBoxResult(UINT type);
