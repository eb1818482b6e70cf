#pragma once

#include <QString>

// The face picker page shown beside the message box. The picker window runs no script: it
// watches the page's navigation, cancels it and takes the last path segment of the address
// as the face's file name. So every face is a plain link to its own picture file, relative
// to the page, and the page needs nothing but HTML and a little CSS.
class TFacePage
{
public:
    static constexpr int Columns = 15;

    static QString Html();
};
