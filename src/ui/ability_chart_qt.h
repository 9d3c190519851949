// The party screen's picture of up to five warriors: each one's ability chart (a circle, six
// coloured spokes with their letters, the polygon through its abilities, its name) under the five
// position labels, drawn for any screen that shows a line-up that way.
#pragma once

#include <QImage>
#include <vector>

#include "party/party_chart.h"

QImage DrawAbilityCharts(const std::vector<torvo::ChartColumn>& charts);
