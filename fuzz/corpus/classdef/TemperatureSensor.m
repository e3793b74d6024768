0% Concrete subclass: superclass constructor and method calls, property
% get/set methods, class queries and a local function after the class.
classdef TemperatureSensor < SensorBase
    properties
        Kind = 'temperature';
        Offset = 0;
    end

    properties (Dependent)
        Celsius
    end

    methods
        function obj = TemperatureSensor(name, offset)
            obj = obj@SensorBase(name);
            if nargin > 1
                obj.Offset = offset;
            end
        end

        function value = read(obj)
            value = 273.15 + 20 * rand() + obj.Offset;
            record(obj, value);
        end

        function [lo, hi] = range(obj, units)
            if nargin < 2, units = 'K'; end
            lo = min(obj.Samples); hi = max(obj.Samples);
            [lo, hi] = convertPair(lo, hi, units);
        end

        function calibrate(obj)
            %{
            Calibration drops the samples and re-reads once.
            %}
            obj.Samples = [];
            read(obj);
        end

        function c = get.Celsius(obj)
            c = obj.Samples - 273.15;
        end

        function set.Offset(obj, v)
            if ~isscalar(v), error('TemperatureSensor:offset', 'Offset must be a scalar.'); end
            obj.Offset = v;
        end

        function m = mean(obj)
            m = mean@SensorBase(obj);
            mc = ?TemperatureSensor;
            if ~strcmp(mc.Name, class(obj))
                warning('TemperatureSensor:subclass', 'Mean of a subclass of %s.', mc.Name);
            end
        end

        function disp(obj)
            fprintf('%s ''%s'' with %d samples\n', class(obj), obj.Name, numel(obj.Samples));
        end
    end
end

function [a, b] = convertPair(a, b, units)
switch lower(units)
    case {'degc', 'c'}
        a = a - 273.15; b = b - 273.15;
    case 'degf'
        f = @(k) (k - 273.15) * 9/5 + 32;
        a = f(a); b = f(b);
    otherwise
        % kelvin: nothing to do
end
end
