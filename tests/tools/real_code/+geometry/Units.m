classdef Units
    % Length units of the package: their names, factors and a converter.
    properties (Constant)
        NAMES = {'mm', 'cm', 'm', ...
                 'km'}
        FACTORS = [1e-3 1e-2 1 1e3]
        DEFAULT = 'm'
    end
    methods (Static)
        function v = convert(v, from, to)
            f = geometry.Units.FACTORS;
            v = v * f(strcmp(geometry.Units.NAMES, from)) / f(strcmp(geometry.Units.NAMES, to));
        end
    end
end
