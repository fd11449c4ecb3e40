#pragma once

#include <vector>

#include "view/ranking_list_view.h"

namespace zumie::testing {

// The rankings that the window shows of the sample diary, in the comment ranking, most comments
// first; equal counts keep the order in which the names first appear.

// The month 2005/12.
inline const std::vector<RankingRow> kRanking200512 = {
    {U"たろう", U"  4", U"2005/12"},   {U"ﾐｹ", U"  2", U"2005/12"},
    {U"山田花子", U"  1", U"2005/12"}, {U"ＡＢＣ", U"  1", U"2005/12"},
    {U"まる こ", U"  1", U"2005/12"},  {U"ゆき①", U"  1", U"2005/12"},
    {U"ポチ", U"  1", U"2005/12"},     {U"こはる", U"  1", U"2005/12"},
};

// The months 2004/09 to 2004/12 added up.
inline const std::vector<RankingRow> kRanking200409To200412 = {
    {U"たろう", U"  6", U"2004/12"}, {U"ﾐｹ", U"  5", U"2004/12"},
    {U"こはる", U"  4", U"2004/12"}, {U"山田花子", U"  3", U"2004/11"},
    {U"ポチ", U"  3", U"2004/12"},   {U"ＡＢＣ", U"  3", U"2004/12"},
    {U"ゆき①", U"  3", U"2004/12"},  {U"ABC", U"  1", U"2004/11"},
};

}  // namespace zumie::testing
