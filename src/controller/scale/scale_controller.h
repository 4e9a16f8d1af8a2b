#pragma once

#include "controller/registry.h"
#include "services/scale/scale_service.h"

#include <QProperty>
#include <QString>

#include <memory>

namespace yard {

// The connection settings of one truck scale, read from the store at start,
// and a link to the stored scale address. The scale reader takes its scales
// from the file store's scale list, not from these settings.
class ScaleController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(ScaleController)

    static constexpr int kDefaultCommandPort = 4002;
    static constexpr int kDefaultStreamPort = 4001;

    ScaleController();
    ~ScaleController() override;

    QProperty<QString> scaleIp;
    QProperty<int> commandPort{kDefaultCommandPort};
    QProperty<int> streamPort{kDefaultStreamPort};
    QProperty<bool> autoRefresh{false};

    // Loads the settings, then builds the link.
    void onInit() override;
    // Stops the refresh and closes the link.
    void onClose() override;

    void stopAutoRefresh();
    // The link to `scaleIp`, or none before start and after close.
    ScaleService *service() const { return _service.get(); }

private:
    void _loadSettings();
    void _initService();

    std::unique_ptr<ScaleService> _service;
};

} // namespace yard
