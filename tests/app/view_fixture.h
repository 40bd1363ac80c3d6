#pragma once

// A shown output view in its own font, fed lines as a walk feeds it.

#include "app/view/output_view.h"
#include "platform/codepage.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tresvane::testing {

class ViewFixture : public ::testing::Test
{
protected:
    explicit ViewFixture(int width)
        : m_width(width)
    { }

    void SetUp() override
    {
        m_view.setFont(app::OutputView::DefaultFont());
        m_view.resize(m_width, 200);
        m_view.show();
        QApplication::processEvents();
    }

    void Append(const std::vector<std::string> &lines)
    {
        for (const std::string &line : lines)
            m_view.Store().Append(platform::ToAnsi(line));
        m_view.LinesAppended();
    }

    int m_width;
    app::OutputView m_view;
};

} // namespace tresvane::testing
