classdef MetricUnits < geometry.Units
    % The package's units again, their names and factors inherited.
    methods (Static)
        function s = summary()
            n = numel(geometry.MetricUnits.NAMES);
            s = sprintf('%s to %s', geometry.MetricUnits.NAMES{1}, geometry.MetricUnits.NAMES{n});
            s = [s sprintf(' (x%g)', geometry.MetricUnits.FACTORS(n))];
        end
    end
end
