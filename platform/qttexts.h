#pragma once

class QCoreApplication;

namespace platform {

// Puts Qt's own texts (file and folder pickers, print preview, standard
// buttons) in Brazilian Portuguese when the translations are installed;
// false, and the texts stay as they are, when they are not.
bool usePortugueseQtTexts(QCoreApplication& app);

}  // namespace platform
