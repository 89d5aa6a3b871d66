#pragma once

#include <QImage>
#include <QString>

// Reads an X window dump (XWD, the file Xvfb keeps its screen in with -fbdir) of a
// true-colour screen; a null image when the file is not one.
QImage readXwdImage(const QString& path, QString* error);
